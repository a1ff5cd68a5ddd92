#pragma once

#include "app/community/comment.h"
#include "app/community/comment_list.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <optional>

namespace navro::community {

// The flow of one comment thread, without widgets: the list with its paging, the 5 s poll, the
// composer's modes and the send. The section widget shows it and forwards the user's actions;
// toasts are asked for with toastRequested.
class CommentSectionController : public QObject
{
    Q_OBJECT
public:
    static constexpr int pageSize = 30;
    static constexpr int pollIntervalMs = 5000;
    static constexpr int minimumLength = 5;

    // Who is signed in, read at each action: the access token (empty when signed out) and the
    // user's id and names for the comment shown while a send runs.
    struct Viewer
    {
        QString token;
        qint64 userId = 0;
        std::optional<QString> username;
        std::optional<QString> displayName;
        std::optional<QString> avatar;
        std::optional<QString> color;
    };
    using ViewerSource = std::function<Viewer()>;
    enum class ToastKind { success, error, warning };
    enum class Mode { newComment, reply, edit };

    CommentSectionController(qint64 itemId, ViewerSource viewer, QObject *parent = nullptr);

    qint64 itemId() const { return m_itemId; }
    const CommentList &list() const { return m_list; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool isSending() const { return m_isSending; }
    bool hasMore() const { return m_hasMore; }
    int currentPage() const { return m_currentPage; }
    std::optional<qint64> replyToId() const { return m_replyToId; }
    const std::optional<Comment> &editingComment() const { return m_editing; }
    Mode mode() const;
    const QSet<qint64> &expandedThreadIds() const { return m_expanded; }
    QString composerText() const { return m_composerText; }

    // The first load and the poll timer (first tick 5 s later); stop() ends the poll.
    void start();
    void stop();

    QCoro::Task<void> load();
    QCoro::Task<void> poll();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> send();

    // The composer field's text as the user typed it.
    void setComposerText(const QString &text);
    // Reply to `comment`, which belongs to the thread of `topLevelId`.
    void startReply(const Comment &comment, qint64 topLevelId);
    void startEdit(const Comment &comment);
    void clearComposerMode();
    // A thread node opened or closed its replies (no rebuild).
    void setThreadExpanded(qint64 id, bool expanded);
    // A top-level comment was deleted (its replies go with it).
    void removeComment(qint64 id);
    // A reply was deleted.
    void replyRemoved();
    // A top-level comment changed in place (a vote answer).
    void updateComment(const Comment &comment);

signals:
    void changed();
    // The composer's text was set by the flow (cleared, restored, a mention, an edit).
    void composerTextSet(const QString &text);
    void toastRequested(ToastKind kind, const QString &message);
    // The viewer added (+1) or removed comments of the thread, replies included.
    void commentCountChanged(int delta);
    // The viewer's reply to the thread of a top-level comment was stored.
    void replyStored(qint64 topLevelId);

private:
    QCoro::Task<QList<Comment>> fetchPage(int page);
    void setComposer(const QString &text);

    qint64 m_itemId;
    ViewerSource m_viewer;
    CommentList m_list;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_isSending = false;
    bool m_hasMore = true;
    int m_currentPage = 1;
    std::optional<qint64> m_replyToId;
    std::optional<qint64> m_replyThreadId;
    std::optional<Comment> m_editing;
    QSet<qint64> m_expanded;
    QString m_composerText;
    QTimer m_poll;
};

} // namespace navro::community
