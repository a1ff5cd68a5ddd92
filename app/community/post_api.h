#pragma once

#include "app/core/records/community_post.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <optional>

namespace navro::platform {
class SecureStorage;
}

namespace navro::community {

// The calls of one post: fetch, delete, create and update. Failures are MessageError; the
// "HTTP text" is "HTTP <code>: <reason>" ("null" without a reason).
class PostApi
{
public:
    static constexpr std::chrono::milliseconds requestDeadline {10000};
    // Uploads: until the answer's status has arrived; the body is then read without a limit.
    static constexpr std::chrono::milliseconds uploadDeadline {30000};

    // Reads the stored token from the given storage (not owned; null: the application's).
    explicit PostApi(platform::SecureStorage *storage = nullptr);

    // GET /community/posts/{id} with the stored token only (when one is stored and not expired).
    // "API Error: <error>" / the HTTP text, all wrapped "Network error: ".
    QCoro::Task<CommunityPost> getCommunityPost(qint64 postId) const;
    // DELETE /community/posts/{id}: true for 200 or 204; else "Failed to delete post: <code>",
    // every failure wrapped "Failed to delete post: ".
    static QCoro::Task<bool> deleteCommunityPost(qint64 postId, QString token);
    // POST /community/posts: JSON {title, description} without an image (10 s), else a multipart
    // form with the fields and the file part `image` ("image.jpg" for bytes; the file's base name
    // for a file). 200 or 201 with success true gives data. Wrapped "Network error: ".
    static QCoro::Task<QJsonObject> createCommunityPost(QString title, QString description,
        std::optional<QByteArray> imageBytes, QString token, QString imageFile = {});
    // POST /community/posts/{id}, the same forms; only 200 succeeds (multipart: "HTTP <code>"
    // alone otherwise). Wrapped "Network error: ".
    static QCoro::Task<QJsonObject> updateCommunityPost(qint64 postId, QString title,
        QString description, std::optional<QByteArray> imageBytes, QString token,
        QString imageFile = {});

    // The multipart body of a post form and its boundary (public for the tests).
    static QByteArray multipartBody(const QString &title, const QString &description,
        const QByteArray &image, const QString &fileName, const QByteArray &boundary);

private:
    static QCoro::Task<QJsonObject> sendPost(QString path, bool update, QString title,
        QString description, std::optional<QByteArray> imageBytes, QString token,
        QString imageFile);

    platform::SecureStorage *m_storage;
};

} // namespace navro::community
