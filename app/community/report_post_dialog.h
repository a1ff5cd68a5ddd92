#pragma once

#include "app/core/records/community_post.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace navro::community {

struct CommunityContext;

// The dialog that reports a post to the moderators, shown in the kit's overlay dialog (at most
// 580 x 720): one of the five reasons ("spam" at first) and optional details (at most 1000
// characters), sent by "Submit Report" (Enter), "Cancel", the close icon, Escape or a click
// outside close it. It returns nothing to its opener; the outcome is told by a toast. A report
// still running when the dialog is closed reaches the service, but nothing is shown for it.
class ReportPostDialog : public QWidget
{
    Q_OBJECT
public:
    ReportPostDialog(
        CommunityContext &context, const CommunityPost &post, QWidget *parent = nullptr);

    // Opens the dialog over the window of `from`; nullptr when `from` has no window.
    static ReportPostDialog *open(
        QWidget *from, CommunityContext &context, const CommunityPost &post);

    QString selectedReason() const { return m_selectedReason; }
    void selectReason(const QString &id);
    bool isSubmitting() const { return m_submitting; }
    QPlainTextEdit *detailsField() const { return m_details; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *cancelButton() const { return m_cancel; }
    // "By @" + the username, or the display name when the post has none.
    static QString bylineFor(const CommunityPost &post);

    QCoro::Task<void> submit();
    // Closes the dialog (its overlay with it).
    void close();
    bool isClosed() const { return m_closed; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSubmitting(bool submitting);
    QWidget *toastContext();

    CommunityContext &m_context;
    CommunityPost m_post;
    QString m_selectedReason = QStringLiteral("spam");
    bool m_submitting = false;
    QList<QWidget *> m_options;
    QPlainTextEdit *m_details = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_submit = nullptr;
    QWidget *m_spinner = nullptr;
    QPointer<QWidget> m_opener;
    bool m_closed = false;
};

} // namespace navro::community
