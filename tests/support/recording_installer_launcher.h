#pragma once

// An installer launcher for tests and demo walks: it records the packages it is asked to start
// (and the bytes of each, read at that moment) and starts nothing. It answers as a setup program
// does (started on its own) unless told to report a waited installation, or to fail.

#include "app/update/installer_launcher.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <optional>

namespace navro::test {

class RecordingInstallerLauncher : public InstallerLauncher
{
public:
    struct Launch
    {
        QString path;
        QString installFolder;
        QByteArray bytes;
    };

    QCoro::Task<Outcome> launch(QString packagePath, QString installFolder) override
    {
        QFile file(packagePath);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        m_launches.append({packagePath, installFolder, bytes});
        if (m_failure)
            throw InstallerError(*m_failure, QStringLiteral("installer"));
        co_return m_outcome;
    }

    const QList<Launch> &launches() const { return m_launches; }
    void setOutcome(Outcome outcome) { m_outcome = outcome; }
    void setFailure(std::optional<QString> text) { m_failure = std::move(text); }

private:
    QList<Launch> m_launches;
    Outcome m_outcome = Outcome::started;
    std::optional<QString> m_failure;
};

} // namespace navro::test
