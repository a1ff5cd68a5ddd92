#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace navro {
class ContentRequestService;
class SegmentedSelector;
} // namespace navro

namespace navro::ui {
class FormTextField;
class LoadingSpinner;
} // namespace navro::ui

namespace navro::settings {

class SettingsPageHeader;

// The send button of the feedback forms: its label after a send sign; while busy a small spinner
// takes the sign's place and the button is disabled.
class SendButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SendButton(const QString &label, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_busy = false;
    ui::LoadingSpinner *m_spinner;
};

// "Report & Suggest": a bug-report form, a feature-idea form and the user's own submissions with
// their review status and progress. The texts typed stay while the tabs change; nothing is loaded
// until "My Submissions" is first shown. Escape goes back.
class FeedbackScreen : public QWidget
{
    Q_OBJECT
public:
    // The current content request service, looked up at each call (it is replaced when the
    // session changes).
    using ServiceLookup = std::function<std::shared_ptr<ContentRequestService>()>;

    explicit FeedbackScreen(ServiceLookup service, QWidget *parent = nullptr);

    // State.
    int selectedTab() const { return m_selectedTab; }
    QString selectedPriority() const { return m_selectedPriority; }
    bool isSubmittingBug() const { return m_submittingBug; }
    bool isSubmittingFeature() const { return m_submittingFeature; }
    const QList<QJsonObject> &submissions() const { return m_submissions; }
    bool isLoadingSubmissions() const { return m_loadingSubmissions; }
    std::optional<QString> submissionsError() const { return m_submissionsError; }
    QString submissionFilter() const { return m_filter; }

    void selectTab(int index);
    void setPriority(const QString &priority);
    void setFilter(const QString &filter);
    QCoro::Task<void> loadSubmissions();
    QCoro::Task<void> submitBugForm();
    QCoro::Task<void> submitFeatureForm();

    // Pieces, for tests.
    ui::FormTextField *bugTitleField() const { return m_bugTitle; }
    ui::FormTextField *bugDescriptionField() const { return m_bugDescription; }
    ui::FormTextField *featureTitleField() const { return m_featureTitle; }
    ui::FormTextField *featureDescriptionField() const { return m_featureDescription; }
    SendButton *bugSubmitButton() const { return m_bugSubmit; }
    SendButton *featureSubmitButton() const { return m_featureSubmit; }
    SegmentedSelector *tabSwitch() const { return m_tabs; }
    // What the submissions tab shows: "loading", "error", "list" or "empty".
    QString submissionsView() const;
    // The titles of the cards shown, in order.
    QStringList cardTitles() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeBugForm();
    QWidget *makeFeatureForm();
    QWidget *makeSubmissions();
    void refreshPriorities();
    void refreshSubmissions();

    ServiceLookup m_service;
    int m_selectedTab = 0;
    QString m_selectedPriority = QStringLiteral("medium");
    bool m_submittingBug = false;
    bool m_submittingFeature = false;
    QList<QJsonObject> m_submissions;
    bool m_loadingSubmissions = false;
    std::optional<QString> m_submissionsError;
    QString m_filter = QStringLiteral("all");

    SettingsPageHeader *m_header = nullptr;
    SegmentedSelector *m_tabs = nullptr;
    QWidget *m_pages = nullptr;
    QList<QWidget *> m_tabPages;
    QWidget *m_formColumn = nullptr;
    ui::FormTextField *m_bugTitle = nullptr;
    ui::FormTextField *m_bugDescription = nullptr;
    ui::FormTextField *m_featureTitle = nullptr;
    ui::FormTextField *m_featureDescription = nullptr;
    SendButton *m_bugSubmit = nullptr;
    SendButton *m_featureSubmit = nullptr;
    QList<QPair<QString, QAbstractButton *>> m_priorityChips;
    QList<QPair<QString, QAbstractButton *>> m_filterChips;
    QPushButton *m_refresh = nullptr;
    QVBoxLayout *m_submissionList = nullptr;
    QString m_submissionsView;
};

} // namespace navro::settings
