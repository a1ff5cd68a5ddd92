#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace navro {
class UpdateService;
}

namespace navro::ui {
class Route;
}

namespace navro::settings {

class FaqRow;

// Opens a link outside the application (the browser, or the mail client for mailto:); a link the
// launcher refuses gives "Could not open link in browser.", a failure "Error opening link: ..."
// (toasts shown only while `context` exists).
QCoro::Task<void> openInBrowser(QWidget *context, QUrl link);

// "Help & Support": the community and support links, the application's version (with the about
// dialog), the legal documents, the manual update check and the frequently asked questions.
// Escape goes back.
class HelpScreen : public QWidget
{
    Q_OBJECT
public:
    struct Links
    {
        std::function<ui::Route *()> privacyPolicy;
        std::function<ui::Route *()> terms;
    };

    HelpScreen(UpdateService &updates, Links links, QWidget *parent = nullptr);

    QString appVersion() const { return m_appVersion; }
    bool isCheckingUpdate() const { return m_checkingUpdate; }
    QString headerSubtitle() const;
    QList<FaqRow *> faqRows() const { return m_faqRows; }
    QWidget *updateRow() const { return m_updateRow; }

    void loadVersion();
    QCoro::Task<void> checkForUpdates();
    void openAbout();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildUpdateRow();

    QPointer<UpdateService> m_updates;
    Links m_links;
    QString m_appVersion = QStringLiteral("1.0.0");
    bool m_checkingUpdate = false;
    QLabel *m_subtitle = nullptr;
    QLabel *m_versionText = nullptr;
    QVBoxLayout *m_updateHolder = nullptr;
    QWidget *m_updateRow = nullptr;
    QList<FaqRow *> m_faqRows;
};

// One question of the FAQ: the question as a row that opens and closes (click, Enter, Space)
// and the answer under it while open.
class FaqRow : public QWidget
{
    Q_OBJECT
public:
    FaqRow(const QString &question, const QString &answer, QWidget *parent = nullptr);
    bool isExpanded() const;
    void setExpanded(bool expanded);
    void toggle();
    QWidget *header() const { return m_header; }

private:
    QWidget *m_header;
    QLabel *m_answer;
};

// "App Information": the application's name and description, then Version, Build and (once the
// package information is read) Package, and "OK".
class AboutDialog : public QWidget
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    static void open(QWidget *context);
    void loadVersion();
    // The rows as shown: label and value.
    QList<QPair<QString, QString>> rows() const;

private:
    void refresh();

    QVBoxLayout *m_rows = nullptr;
    bool m_loaded = false;
    QString m_version;
    QString m_build;
    QString m_package;
};

} // namespace navro::settings
