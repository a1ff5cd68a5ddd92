#pragma once

#include "app/community/comment.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

namespace navro::community {

// The comment calls of the service (threads under a post, movie, series or manga id). Each sends
// `Authorization: Bearer <token>` only when it is given a non-empty token (never a stored one,
// never refreshed) and gives up after 10 s. Failures are MessageError; "wrapped" means the
// failure's text form follows the operation's prefix ("Network error: Exception: HTTP 404: Not
// Found"). The "HTTP text" is "HTTP <code>: <reason>" ("null" without a reason).
class CommentApi
{
public:
    static constexpr std::chrono::milliseconds requestDeadline {10000};

    // POST /community/posts/{postId}/comments {comment[, parent_id]}. The deadline covers the
    // status line and headers; the body is then read to its end. The answer's data object (for
    // a stored comment it holds `comment`); a non-object answer gives {result: value}. Wrapped
    // "Network error: ".
    static QCoro::Task<QJsonObject> addComment(
        QString text, std::optional<qint64> parentId, qint64 postId, QString token);
    // GET /community/posts/{postId}/comments?page=&limit=: {comments: [...], pagination: {page,
    // limit, total, totalPages}}. Wrapped "Network error: ".
    static QCoro::Task<QJsonObject> listComments(
        qint64 postId, int limit, int page = 1, QString token = {});
    // The same call, read into the page's comments (a record that cannot be read fails the call,
    // wrapped "Network error: " like its other failures).
    static QCoro::Task<QList<Comment>> listCommentPage(
        qint64 postId, int limit, int page = 1, QString token = {});
    // PUT /community/comments/{id} {comment}: the answer's data object or {}. Wrapped
    // "Network error: ".
    static QCoro::Task<QJsonObject> editComment(qint64 commentId, QString text, QString token);
    // GET /community/comments/{id}/replies?page=1&limit=50 without any header: the reply
    // objects in the answer's list shapes. Wrapped "Network error: ".
    static QCoro::Task<QList<QJsonObject>> listCommentReplies(qint64 commentId);
    // DELETE /community/comments/{id}: true when the service removed it. Never fails.
    static QCoro::Task<bool> deleteComment(qint64 commentId, QString token);
    // POST /community/comments/{id}/reaction {reaction}: the object with like_count,
    // dislike_count and user_reaction, or {}. Wrapped "Failed to react: ".
    static QCoro::Task<QJsonObject> voteComment(qint64 commentId, QString reaction, QString token);

    // Readers of the answers (public for the readers' tests).
    static QJsonObject readAddAnswer(int status, const QString &reason, const QByteArray &body);
    static QJsonObject readListAnswer(
        int status, const QString &reason, const QByteArray &body, int page, int limit);
    static QList<Comment> readCommentPage(
        int status, const QString &reason, const QByteArray &body);
    static QList<QJsonObject> readRepliesAnswer(
        int status, const QString &reason, const QByteArray &body);
};

} // namespace navro::community
