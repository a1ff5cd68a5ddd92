/*
 * Keeps the OAuth token, and clears it together with the code verifier and state, in the
 * platform's secure storage. The TokenStore methods are not coroutines themselves: each picks the
 * storage and starts a helper that takes what it needs as parameters, so the running helper does
 * not depend on the TokenStore object. The storage must outlive the task.
 */
#include "app/core/auth/token_store.h"

#include "app/core/auth/token_storage_error.h"
#include "app/core/net/response_checks.h"
#include "app/core/net/time_scale.h"
#include "app/core/records/message_error.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/secure_storage.h"

#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <chrono>

namespace navro {

using platform::SecureStorage;

namespace {

QCoro::Task<void> deleteFrom(SecureStorage *storage)
{
    std::exception_ptr failure;
    try {
        co_await storage->remove(TokenStore::tokenKey);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw MessageError(QStringLiteral("Failed to delete token: ") + errorText(failure));
}

QCoro::Task<std::optional<OAuthToken>> readFrom(SecureStorage *storage)
{
    std::optional<QString> stored;
    try {
        stored = co_await storage->read(TokenStore::tokenKey);
    } catch (const std::exception &) {
        // Locked or unavailable storage: no session this time, the value stays for later.
        co_return std::nullopt;
    }
    if (!stored)
        co_return std::nullopt;
    // The flag carries the failure out of the handler, because co_await is not allowed inside a
    // catch block. A value that does not parse as a token is deleted, so the next read finds none;
    // if that deletion fails, its MessageError reaches the reader.
    bool unreadable = false;
    std::optional<OAuthToken> token;
    try {
        const QJsonValue decoded = decodeJson(stored->toUtf8());
        if (!decoded.isObject())
            throw std::runtime_error("stored token is not an object");
        token = OAuthToken::fromJson(decoded.toObject());
    } catch (const std::exception &) {
        unreadable = true;
    }
    if (unreadable) {
        co_await deleteFrom(storage);
        co_return std::nullopt;
    }
    co_return token;
}

QCoro::Task<void> saveTo(SecureStorage *storage, OAuthToken token)
{
    // Serialised once, so both attempts write the same text.
    const QString text
        = QString::fromUtf8(QJsonDocument(token.toJson()).toJson(QJsonDocument::Compact));
    bool firstFailed = false;
    try {
        co_await storage->write(TokenStore::tokenKey, text);
    } catch (const std::exception &) {
        firstFailed = true;
    }
    // The second attempt stands outside the handler because the pause before it needs co_await.
    // Its failure is the one reported.
    if (!firstFailed)
        co_return;
    co_await QCoro::sleepFor(net::scaled(std::chrono::milliseconds(100)));
    std::exception_ptr failure;
    try {
        co_await storage->write(TokenStore::tokenKey, text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw TokenStorageError(
            QStringLiteral("Failed to store token after retry: ") + errorText(failure));
}

QCoro::Task<void> clearFrom(SecureStorage *storage)
{
    std::exception_ptr failure;
    try {
        // The removals run in order and the first failure skips the rest, so the token goes first.
        co_await storage->remove(TokenStore::tokenKey);
        co_await storage->remove(TokenStore::codeVerifierKey);
        co_await storage->remove(TokenStore::stateKey);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw MessageError(QStringLiteral("Failed to clear OAuth data: ") + errorText(failure));
}

} // namespace

SecureStorage *TokenStore::storage() const
{
    // A storage set on this object wins; otherwise the registry is asked anew on each call.
    return m_storage ? m_storage : &platform::registry().secureStorage();
}

QCoro::Task<std::optional<OAuthToken>> TokenStore::readToken() const
{
    return readFrom(storage());
}

QCoro::Task<void> TokenStore::saveToken(OAuthToken token) const
{
    return saveTo(storage(), std::move(token));
}

QCoro::Task<void> TokenStore::deleteToken() const
{
    return deleteFrom(storage());
}

QCoro::Task<void> TokenStore::clearOAuthData() const
{
    return clearFrom(storage());
}

} // namespace navro
