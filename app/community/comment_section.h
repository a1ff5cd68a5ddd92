#pragma once

#include "app/community/comment_section_controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace navro {
class AuthSession;
}

namespace navro::community {

class CommentRowsView;
class CommentThreadNode;
class SendButton;

// The comment thread of one item (a post, a movie, a series or a manga) with its composer: the
// header with the count and a close control, the list (first page of 30, more on scrolling,
// new comments every 5 s), and the composer for a signed-in user or a sign-in prompt. Thread
// rows are built only near the visible part (CommentRowsView), so long threads open at once and
// scroll at the cost of one screen; what a thread node fetched and showed is kept for the node
// made again when its row comes back.
class CommentSection : public QWidget
{
    Q_OBJECT
public:
    // `session` may be null (always signed out).
    CommentSection(
        qint64 itemId, const QString &title, AuthSession *session, QWidget *parent = nullptr);
    ~CommentSection() override;

    CommentSectionController &controller() { return *m_controller; }
    QString title() const { return m_title; }
    // The thread rows built now, in display order.
    QList<CommentThreadNode *> builtNodes() const;
    CommentThreadNode *node(qint64 commentId) const;
    QPlainTextEdit *composerField() const { return m_field; }
    SendButton *sendButton() const { return m_send; }
    QScrollArea *scrollArea() const;
    CommentRowsView *rowsView() const { return m_rows; }
    QString hintText() const;
    QString bannerTitle() const;

    // Builds rows for the whole list at once instead of as they come into view (benchmarks).
    void buildAllRows();

    // The viewer of a session: its access token and user.
    static CommentSectionController::Viewer viewerOf(const AuthSession *session);

signals:
    // The close control was used; without a listener it pops the nearest navigator's route.
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How far above the window's bottom a composer still counts as lying along it.
    static constexpr int composerEdgeSlack = 24;

    void keepToastsClearOfComposer();
    void buildHeader(QVBoxLayout *layout);
    void buildComposer();
    void refresh();
    CommentThreadNode *makeNode(const Comment &comment, QWidget *parent);
    void onScrolled();
    void refreshComposer();
    void showToast(CommentSectionController::ToastKind kind, const QString &message);

    qint64 m_itemId;
    QString m_title;
    QPointer<AuthSession> m_session;
    CommentSectionController *m_controller;
    bool m_started = false;

    QLabel *m_count = nullptr;
    QStackedWidget *m_body = nullptr;
    CommentRowsView *m_rows = nullptr;
    QWidget *m_composerHost = nullptr;
    QVBoxLayout *m_composerHostLayout = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerTitle = nullptr;
    QLabel *m_bannerText = nullptr;
    QPlainTextEdit *m_field = nullptr;
    SendButton *m_send = nullptr;
    bool m_composerSignedIn = false;
    bool m_settingText = false;
};

} // namespace navro::community
