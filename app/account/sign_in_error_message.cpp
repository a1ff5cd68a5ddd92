/*
 * Turns a sign-in failure, given as text or as a held exception, into a sentence for the user. An
 * exception is first reduced: a token storage failure has its own message, an HTTP error becomes
 * its kind and message, and the rest goes through errorText. The text then runs down a table of
 * known needles. What matches no row goes to the sanitizer, which strips wrappers and lets the
 * remainder through only when it is short and free of technical marks.
 */
#include "app/account/sign_in_error_message.h"

#include "app/core/auth/token_storage_error.h"
#include "app/core/net/http_error.h"
#include "app/core/records/message_error.h"

#include <QList>
#include <QStringList>

namespace navro::auth {

namespace {

// One row of the message table: the first row whose needles occur in the failure's text decides.
struct MessageRule
{
    QStringList lowerCaseNeedles; // looked for in the lower-case text
    QStringList exactNeedles; // looked for in the text as it is
    QString message;
};

const QList<MessageRule> &messageRules()
{
    // Narrow rows must stay above the broad ones they overlap. "Sign-in timed out" hits the
    // browser row before the plain "timed out" row could take it, and an "invalid_grant" text that
    // also says "expired" gets the message about the attempt. Likewise "Connection timed out"
    // counts as a connection failure, because that row comes before the time-out row.
    static const QList<MessageRule> rules {
        {{QStringLiteral("sha-1"), QStringLiteral("sha1"), QStringLiteral("fingerprint"),
             QStringLiteral("account reauth failed"), QStringLiteral("(16)")},
            {QStringLiteral("[16]")},
            QStringLiteral("Google Sign-In is temporarily unavailable. Please try again later or "
                           "sign in with Discord.")},
        {{QStringLiteral("redirect_uri_mismatch"), QStringLiteral("redirect_uri"),
             QStringLiteral("redirect url"), QStringLiteral("invalid redirect")},
            {},
            QStringLiteral(
                "Sign-in configuration error. Please try again later or contact support.")},
        {{QStringLiteral("state_mismatch"), QStringLiteral("did not match the pending sign-in")},
            {},
            QStringLiteral("Sign-in could not be verified and was discarded. Please try again.")},
        {{QStringLiteral("already in use")}, {},
            QStringLiteral(
                "The sign-in service is currently busy. Please restart Navro and try again.")},
        {{QStringLiteral("sign-in timed out"),
             QStringLiteral("no authorization code was received")},
            {},
            QStringLiteral("Discord sign-in did not complete in the browser. This usually means "
                           "the sign-in tab was closed. Please try again.")},
        {{QStringLiteral("invalid_client")}, {},
            QStringLiteral("Application configuration error with the sign-in provider.")},
        {{QStringLiteral("invalid_grant")}, {},
            QStringLiteral("That sign-in attempt has expired. Please try again.")},
        {{QStringLiteral("access_denied"), QStringLiteral("denied"), QStringLiteral("cancelled"),
             QStringLiteral("canceled")},
            {}, QStringLiteral("Sign-in was cancelled.")},
        {{QStringLiteral("network"), QStringLiteral("connection"),
             QStringLiteral("socketexception"), QStringLiteral("failed host lookup")},
            {}, QStringLiteral("Connection failed. Please check your internet connection.")},
        {{QStringLiteral("timeout"), QStringLiteral("timed out")}, {},
            QStringLiteral("The request timed out. Please try again.")},
        {{QStringLiteral("rate_limit"), QStringLiteral("429")}, {},
            QStringLiteral("Too many attempts. Please wait a few minutes.")},
        {{QStringLiteral("expired")}, {},
            QStringLiteral("Authorization expired. Please try again.")},
        {{QStringLiteral("firebase is not initialized")}, {},
            QStringLiteral(
                "Sign-in is unavailable right now. Please restart Navro and try again.")},
    };
    return rules;
}

// The wrappers removed from the front of a failure's text, in this order, once each.
const QStringList &errorPrefixes()
{
    // One pass in list order means nesting matters: "Exception: Error: x" loses both wrappers, but
    // "Error: Exception: x" loses only "Error: ", and the sanitizer then rejects what is left for
    // its "Exception:".
    static const QStringList prefixes {QStringLiteral("Exception: "),
        QStringLiteral("PlatformException("), QStringLiteral("Error: ")};
    return prefixes;
}

// Text that marks a message as technical (matched in its own letter case).
const QStringList &technicalMarks()
{
    static const QStringList marks {QStringLiteral("#0"), QStringLiteral("package:"),
        QStringLiteral("Exception:"), QStringLiteral("Error: "), QStringLiteral("{"),
        QStringLiteral("}"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(";"),
        QStringLiteral("="), QStringLiteral("/"), QStringLiteral("\\")};
    return marks;
}

// Words that mark a message as technical or sensitive (matched in lower case).
const QStringList &technicalWords()
{
    // These match as substrings, so "key" also rejects "keyring" and "auth" also rejects "author".
    // A false hit only costs detail, since the user then sees the generic message.
    static const QStringList words {QStringLiteral("http"), QStringLiteral("token"),
        QStringLiteral("secret"), QStringLiteral("key"), QStringLiteral("auth"),
        QStringLiteral("sql"), QStringLiteral("database"), QStringLiteral("server"),
        QStringLiteral("status"), QStringLiteral("code"), QStringLiteral("failed"),
        QStringLiteral("exception")};
    return words;
}

constexpr qsizetype kMaxShownLength = 80;

bool containsAny(const QString &text, const QStringList &needles)
{
    // An empty list gives false, so a row with no exact needles is decided by its lower-case
    // needles alone.
    for (const QString &needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

} // namespace

QString signInErrorMessage(const QString &failureText)
{
    // Needles in the first list of a row have to be written in lower case, or they can never match
    // this copy.
    const QString lower = failureText.toLower();
    for (const MessageRule &rule : messageRules()) {
        if (containsAny(lower, rule.lowerCaseNeedles)
            || containsAny(failureText, rule.exactNeedles))
            return rule.message;
    }
    return sanitizeSignInError(failureText);
}

QString signInErrorMessage(const std::exception_ptr &failure)
{
    // The token could not be kept: no row of the table says so, and the generic message would
    // hide what the user can do about it.
    try {
        // The rethrow is the way to learn the exception's type. A null pointer has to skip it,
        // because std::rethrow_exception requires a non-null one.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const TokenStorageError &) {
        return tokenStorageSignInError;
    } catch (const net::HttpError &error) {
        // A request that got no answer is matched with its kind in front ("TimeoutException:
        // Future not completed"), as the table's time-out and connection rows expect.
        return signInErrorMessage(error.kindName() + QStringLiteral(": ") + error.message());
    } catch (...) { }
    // Reached with a null pointer and with exceptions of other types, which the last handler
    // swallows only to get here.
    return signInErrorMessage(errorText(failure));
}

QString stripErrorPrefixes(const QString &text)
{
    QString s = text.trimmed();
    bool removedPrefix = false;
    for (const QString &prefix : errorPrefixes()) {
        if (s.startsWith(prefix)) {
            s = s.mid(prefix.size()).trimmed();
            removedPrefix = true;
        }
    }
    // Drops the first field of a tuple and keeps the rest: "(7, Try later)" gives the inner text
    // "7, Try later", then the parts "7" and " Try later", and finally "Try later". Without a
    // closing parenthesis, everything after the opening one counts as inner text.
    if (s.startsWith(QLatin1Char('(')) && s.contains(QLatin1Char(','))) {
        const qsizetype close = s.indexOf(QLatin1Char(')'));
        const QString inner = close < 0 ? s.mid(1) : s.mid(1, close - 1);
        const QStringList parts = inner.split(QLatin1Char(','));
        if (parts.size() >= 2)
            s = parts.mid(1).join(QLatin1Char(',')).trimmed();
    }
    // Trailing closers are taken as leftovers only after a wrapper was removed, so a plain "Try
    // later (or tomorrow)" keeps its parenthesis.
    if (removedPrefix) {
        qsizetype end = s.size();
        while (end > 0) {
            const QChar c = s.at(end - 1);
            if (!c.isSpace() && c != QLatin1Char(')') && c != QLatin1Char('>')
                && c != QLatin1Char(','))
                break;
            --end;
        }
        s = s.left(end).trimmed();
    }
    return s;
}

QString sanitizeSignInError(const QString &text)
{
    // The checks below see the stripped text, so a wrapper does not condemn a harmless message:
    // "Exception: Wrong password" comes out as "Wrong password".
    const QString s = stripErrorPrefixes(text).trimmed();
    // Exactly 80 characters still pass; 81 give the generic message.
    if (s.isEmpty() || s.size() > kMaxShownLength)
        return genericSignInError;
    if (containsAny(s, technicalMarks()))
        return genericSignInError;
    if (containsAny(s.toLower(), technicalWords()))
        return genericSignInError;
    if (s.contains(QLatin1String("null")) && s.contains(QLatin1String("instance of")))
        return genericSignInError;
    return s;
}

} // namespace navro::auth
