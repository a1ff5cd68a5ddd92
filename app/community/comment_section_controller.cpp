/*
 * Keeps the comments of one item in step with the server and runs the composer that adds, answers
 * and edits them. start() loads page 1 and sets off a timer whose ticks merge page 1 again, while
 * loadMore() appends the pages after it. send() takes the composer text and the mode left by
 * startReply() or startEdit(), then patches or reloads the list. Requests are coroutines: busy
 * flags keep a load, a further page or a send from overlapping its own kind, and a QPointer tells
 * after each wait whether the controller still exists.
 */
#include "app/community/comment_section_controller.h"

#include "app/community/comment_api.h"
#include "app/core/common/detached.h"
#include "app/core/records/message_error.h"

#include <QDateTime>
#include <QPointer>

namespace navro::community {

CommentSectionController::CommentSectionController(
    qint64 itemId, ViewerSource viewer, QObject *parent)
    : QObject(parent)
    , m_itemId(itemId)
    , m_viewer(std::move(viewer))
{
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { detached(poll()); });
}

CommentSectionController::Mode CommentSectionController::mode() const
{
    // Editing is tested first, as in send(), so it wins if a reply target is set too.
    if (m_editing)
        return Mode::edit;
    if (m_replyToId)
        return Mode::reply;
    return Mode::newComment;
}

void CommentSectionController::start()
{
    // The first load does not wait for the timer; ticks that fall while it runs return at once in
    // poll().
    detached(load());
    m_poll.start();
}

void CommentSectionController::stop()
{
    // Only further ticks end here; a request already under way still finishes and updates the
    // list.
    m_poll.stop();
}

QCoro::Task<QList<Comment>> CommentSectionController::fetchPage(int page)
{
    // The token is read anew for each page, so a sign-in or sign-out takes effect with the next
    // request.
    const QString token = m_viewer ? m_viewer().token : QString();
    co_return co_await CommentApi::listCommentPage(m_itemId, pageSize, page, token);
}

QCoro::Task<void> CommentSectionController::load()
{
    if (m_isLoading)
        co_return;
    m_isLoading = true;
    emit changed();
    // The controller can be destroyed during the wait, so no member may be touched afterwards
    // until this pointer is checked.
    QPointer<CommentSectionController> self(this);
    try {
        const QList<Comment> page = co_await fetchPage(1);
        if (!self)
            co_return;
        m_list.replaceAll(page);
        m_currentPage = 1;
        // A full page suggests more to come. With a page size of 30, 30 comments in total cost one
        // more, empty, request before this turns false.
        m_hasMore = page.size() >= pageSize;
        m_isLoading = false;
        emit changed();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Must be cleared on failure too, or every later load() and poll() would return at its
        // first check.
        m_isLoading = false;
        emit changed();
        emit toastRequested(
            ToastKind::error, QStringLiteral("Failed to load comments: ") + errorText(e));
    }
}

QCoro::Task<void> CommentSectionController::poll()
{
    if (m_isLoading)
        co_return;
    QPointer<CommentSectionController> self(this);
    try {
        const QList<Comment> page = co_await fetchPage(1);
        // An empty answer leaves the shown list as it is.
        if (!self || page.isEmpty())
            co_return;
        if (m_list.mergeAtTop(page) > 0)
            emit changed();
    } catch (const std::exception &) {
        // The next tick tries again.
    }
}

QCoro::Task<void> CommentSectionController::loadMore()
{
    if (m_isLoadingMore || !m_hasMore)
        co_return;
    m_isLoadingMore = true;
    emit changed();
    QPointer<CommentSectionController> self(this);
    const int next = m_currentPage + 1;
    try {
        const QList<Comment> page = co_await fetchPage(next);
        if (!self)
            co_return;
        m_list.append(page);
        // The page number moves on only after success, so a failed request is repeated for the
        // same page.
        m_currentPage = next;
        m_hasMore = page.size() >= pageSize;
        m_isLoadingMore = false;
        emit changed();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_isLoadingMore = false;
        emit changed();
        emit toastRequested(
            ToastKind::error, QStringLiteral("Failed to load more: ") + errorText(e));
    }
}

QCoro::Task<void> CommentSectionController::send()
{
    if (m_isSending)
        co_return;
    const QString text = m_composerText.trimmed();
    if (text.isEmpty())
        co_return;
    // The length is taken after trimming, so surrounding spaces do not count. These early returns
    // come before the composer is cleared and leave the draft in place.
    if (text.size() < minimumLength) {
        emit toastRequested(
            ToastKind::warning, QStringLiteral("Comment must be at least 5 characters long"));
        co_return;
    }
    const Viewer viewer = m_viewer ? m_viewer() : Viewer();
    if (viewer.token.isEmpty()) {
        emit toastRequested(ToastKind::warning, QStringLiteral("Please sign in to comment"));
        co_return;
    }
    // The target is copied because the members are reset before the wait, during which the user
    // may start another reply or edit.
    const std::optional<qint64> replyTo = m_replyToId;
    const std::optional<qint64> replyThread = m_replyThreadId;
    const std::optional<Comment> editing = m_editing;
    setComposer(QString());
    m_isSending = true;
    m_replyToId.reset();
    m_replyThreadId.reset();
    m_editing.reset();
    emit changed();

    std::optional<qint64> temporaryId;
    if (!replyTo && !editing) {
        Comment temporary;
        // A negative id from the clock, such as -1700000000000, stays apart from positive ids and
        // lets this placeholder be found and removed later.
        temporary.id = -QDateTime::currentMSecsSinceEpoch();
        temporary.postId = m_itemId;
        temporary.userId = viewer.userId;
        temporary.comment = text;
        temporary.username = viewer.username.value_or(QStringLiteral("Me"));
        temporary.avatar = viewer.avatar;
        temporary.firstname = viewer.displayName ? viewer.displayName : viewer.username;
        temporary.color = viewer.color;
        temporary.parentId = std::nullopt;
        temporary.created = QDateTime::currentDateTime();
        m_list.insertAtTop(temporary);
        temporaryId = temporary.id;
        emit changed();
    }

    QPointer<CommentSectionController> self(this);
    try {
        if (editing) {
            co_await CommentApi::editComment(editing->id, text, viewer.token);
            if (!self)
                co_return;
            emit toastRequested(ToastKind::success, QStringLiteral("Comment updated successfully"));
            detached(load());
        } else {
            const QJsonObject answer
                = co_await CommentApi::addComment(text, replyTo, m_itemId, viewer.token);
            if (!self)
                co_return;
            emit commentCountChanged(1);
            if (replyTo) {
                // Tells listeners which top-level thread gained the reply, which may itself answer
                // a nested comment.
                if (replyThread)
                    emit replyStored(*replyThread);
                detached(load());
            } else {
                // The id is set here, since this branch runs only when neither replying nor
                // editing. The placeholder goes before the stored comment comes in, so the two are
                // not shown together.
                m_list.remove(*temporaryId);
                const QJsonValue stored = answer.value(QLatin1String("comment"));
                if (stored.isObject()) {
                    // The poll may have shown it already; it is never shown twice.
                    m_list.insertAtTop(Comment::fromJson(stored.toObject()));
                    emit changed();
                } else {
                    emit changed();
                    // Without a comment object in the answer, the new comment has to come from a
                    // fresh first page.
                    detached(load());
                }
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        if (temporaryId)
            m_list.remove(*temporaryId);
        setComposer(text);
        emit toastRequested(ToastKind::error, QStringLiteral("Failed to send: ") + errorText(e));
    }
    // A listener of the signals above may have destroyed the controller.
    if (!self)
        co_return;
    m_isSending = false;
    emit changed();
}

void CommentSectionController::setComposer(const QString &text)
{
    m_composerText = text;
    // Carries text set by the controller to the field; setComposerText() takes the other direction
    // and does not emit this, so typing is not echoed back.
    emit composerTextSet(text);
}

void CommentSectionController::setComposerText(const QString &text)
{
    if (m_composerText == text)
        return;
    m_composerText = text;
    emit changed();
}

void CommentSectionController::startReply(const Comment &comment, qint64 topLevelId)
{
    m_replyToId = comment.id;
    m_replyThreadId = topLevelId;
    m_expanded.insert(topLevelId);
    const QString mention = QLatin1Char('@') + comment.displayName() + QLatin1Char(' ');
    // A draft that already starts with the mention, such as "@Ann thanks", is kept; other text is
    // replaced by "@Ann ".
    if (!m_composerText.startsWith(mention))
        setComposer(mention);
    emit changed();
}

void CommentSectionController::startEdit(const Comment &comment)
{
    m_editing = comment;
    setComposer(comment.comment);
    emit changed();
}

void CommentSectionController::clearComposerMode()
{
    m_replyToId.reset();
    m_replyThreadId.reset();
    m_editing.reset();
    setComposer(QString());
    emit changed();
}

void CommentSectionController::setThreadExpanded(qint64 id, bool expanded)
{
    if (expanded)
        m_expanded.insert(id);
    else
        m_expanded.remove(id);
}

void CommentSectionController::removeComment(qint64 id)
{
    // The reply count is read before the removal, after which the entry is gone. A comment with 3
    // replies lowers the total by 4; an unknown id changes nothing.
    qint64 replies = 0;
    for (const Comment &c : m_list.comments())
        if (c.id == id)
            replies = c.replyCount;
    if (!m_list.remove(id))
        return;
    emit changed();
    emit commentCountChanged(-int(1 + replies));
}

void CommentSectionController::replyRemoved()
{
    emit commentCountChanged(-1);
}

void CommentSectionController::updateComment(const Comment &comment)
{
    if (m_list.replace(comment))
        emit changed();
}

void CommentSectionController::keepReplies(
    qint64 threadId, const QList<Comment> &replies, qint64 count)
{
    // A later call for the same thread replaces what was kept.
    m_keptReplies.insert(threadId, {replies, count});
}

std::optional<CommentSectionController::KeptReplies> CommentSectionController::keptReplies(
    qint64 threadId) const
{
    const auto it = m_keptReplies.constFind(threadId);
    // No value means nothing was kept, which differs from a kept but empty list of replies.
    if (it == m_keptReplies.constEnd())
        return std::nullopt;
    return *it;
}

void CommentSectionController::forgetReplies(qint64 threadId)
{
    m_keptReplies.remove(threadId);
}

} // namespace navro::community
