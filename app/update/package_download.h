#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace navro {

// One transfer of an installer package, written to disk chunk by chunk as it arrives (never held
// in memory whole). It refuses an answer other than 200 and one without a length before writing a
// byte, fails when no byte arrives within the stall limit or the file ends up shorter than the
// announced length, and deletes its file on every failure and on cancel(). ended() is emitted
// once, after which result() holds.
class PackageDownload : public QObject
{
    Q_OBJECT
public:
    enum class Result { running, done, failed, cancelled };

    // `secondPath` gives the path to use when a stale file at `path` cannot be removed.
    PackageDownload(QNetworkAccessManager *client, QUrl url, QString path,
        std::function<QString()> secondPath, std::chrono::milliseconds stallLimit,
        QObject *parent = nullptr);
    ~PackageDownload() override;

    void start();
    void cancel();

    Result result() const { return m_result; }
    // The failure as the updater shows it, and its category for the status report.
    QString failureText() const { return m_failureText; }
    QString failureCategory() const { return m_failureCategory; }
    QString path() const { return m_path; }
    // What the package is written as until it is complete ("<path>.part").
    static constexpr const char *partialSuffix = ".part";
    qint64 expectedLength() const { return m_expected; }
    qint64 receivedLength() const { return m_received; }

signals:
    void progress(qint64 received, qint64 expected);
    void ended();

private:
    void onHeaders();
    void onReadyRead();
    void onFinished();
    void onStalled();
    void fail(const QString &text, const QString &category);
    void finish(Result result);
    void stopTransfer();

    QNetworkAccessManager *m_client;
    QUrl m_url;
    QString m_path;
    std::function<QString()> m_secondPath;
    std::chrono::milliseconds m_stallLimit;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_file;
    QTimer m_stall;
    bool m_headersSeen = false;
    qint64 m_expected = 0;
    qint64 m_received = 0;
    Result m_result = Result::running;
    QString m_failureText;
    QString m_failureCategory;
};

} // namespace navro
