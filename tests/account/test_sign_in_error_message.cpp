/*
 * Checks how raw sign-in failures become the sentence a user reads. Two tests go through
 * signInErrorMessage, one from plain text and one from a stored exception; the other two try the
 * prefix stripping and the sanitising on their own. The fixed sentences are spelled out here,
 * while genericSignInError and tokenStorageSignInError come from the app's headers, so rewording a
 * spelled-out sentence in the app has to be repeated here.
 */
#include "app/account/sign_in_error_message.h"
#include "app/core/auth/discord_sign_in_result.h"
#include "app/core/auth/google_sign_in_component.h"
#include "app/core/auth/loopback_redirect_listener.h"
#include "app/core/auth/token_storage_error.h"
#include "app/core/net/http_error.h"
#include "app/core/records/format_error.h"
#include "app/core/records/message_error.h"

#include <QTest>

using namespace navro;
using namespace navro::auth;

// Makes std::exception_ptr a meta type, the form in which a QTest column stores its values. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

const QString googleUnavailable = QStringLiteral(
    "Google Sign-In is temporarily unavailable. Please try again later or sign in with Discord.");
const QString configuration
    = QStringLiteral("Sign-in configuration error. Please try again later or contact support.");
const QString discarded
    = QStringLiteral("Sign-in could not be verified and was discarded. Please try again.");
const QString busy
    = QStringLiteral("The sign-in service is currently busy. Please restart Navro and try again.");
// The adjacent literals join into one string, so the space before the closing quote of the first
// piece is part of the sentence.
const QString browserClosed
    = QStringLiteral("Discord sign-in did not complete in the browser. This usually means the "
                     "sign-in tab was closed. Please try again.");
const QString clientError
    = QStringLiteral("Application configuration error with the sign-in provider.");
const QString grantExpired = QStringLiteral("That sign-in attempt has expired. Please try again.");
const QString cancelled = QStringLiteral("Sign-in was cancelled.");
const QString connection
    = QStringLiteral("Connection failed. Please check your internet connection.");
const QString timedOut = QStringLiteral("The request timed out. Please try again.");
const QString tooMany = QStringLiteral("Too many attempts. Please wait a few minutes.");
const QString authExpired = QStringLiteral("Authorization expired. Please try again.");
const QString unavailable
    = QStringLiteral("Sign-in is unavailable right now. Please restart Navro and try again.");

} // namespace

// QTest finds the private slots by name through the meta-object. A data slot must keep its test's
// name plus _data; rename one alone and the rows no longer reach the test.
class SignInErrorMessageTest : public QObject
{
    Q_OBJECT

private slots:
    // One row per needle of the message table, plus the order between rows and the fall-through
    // to the sanitised text.
    void message_data()
    {
        // Column names and types are a contract with the QFETCH lines of the test. A plain char
        // literal streamed into a row is stored as a QString, so it fits these columns.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // 1
        QTest::newRow("sha-1") << "Exception: SHA-1 not registered" << googleUnavailable;
        QTest::newRow("sha1") << "bad sha1" << googleUnavailable;
        QTest::newRow("fingerprint") << "Fingerprint mismatch" << googleUnavailable;
        QTest::newRow("reauth") << "Account reauth failed" << googleUnavailable;
        QTest::newRow("[16]") << "ApiException: [16] " << googleUnavailable;
        QTest::newRow("(16)") << "status (16)" << googleUnavailable;
        // 2
        QTest::newRow("redirect_uri_mismatch") << "error=redirect_uri_mismatch" << configuration;
        // Upper case in the input still has to reach the configuration sentence, so the lookup
        // must not depend on case.
        QTest::newRow("redirect_uri") << "bad REDIRECT_URI" << configuration;
        QTest::newRow("redirect url") << "Invalid Redirect URL" << configuration;
        // The row above contains both "redirect url" and "invalid redirect" once case is ignored;
        // this text has only the second, so it tests that needle alone.
        QTest::newRow("invalid redirect") << "invalid redirect target" << configuration;
        // 3: the listener's wrong-state text
        QTest::newRow("state_mismatch") << "state_mismatch" << discarded;
        QTest::newRow("listener state")
            << "The state parameter did not match the pending sign-in attempt." << discarded;
        // 4: the listener's port-in-use text
        QTest::newRow("port in use")
            << "The sign-in port is already in use by another application." << busy;
        // 5 wins over 10: the listener's time-out text
        QTest::newRow("listener time-out")
            << "Sign-in timed out before it was completed." << browserClosed;
        QTest::newRow("no code") << "Exception: No authorization code was received"
                                 << browserClosed;
        // 6, 7
        QTest::newRow("invalid_client") << "OAuthException: invalid_client - x" << clientError;
        QTest::newRow("invalid_grant") << "OAuthException: invalid_grant - x" << grantExpired;
        // 8: the Google flow's cancellation, a provider's denial
        QTest::newRow("google cancelled") << "Exception: Sign-in cancelled by user" << cancelled;
        QTest::newRow("access_denied") << "access_denied" << cancelled;
        QTest::newRow("denied") << "The resource owner or authorization server denied the request"
                                << cancelled;
        // Spelled with one l, against two in the Google row; both spellings must give the same
        // sentence.
        QTest::newRow("canceled") << "Canceled" << cancelled;
        // 9
        QTest::newRow("network") << "Network is unreachable" << connection;
        QTest::newRow("connection") << "Connection refused" << connection;
        QTest::newRow("socket") << "SocketException: x" << connection;
        // Without a match in the table this text would end as the generic message, since the
        // sanitiser refuses texts that say "failed".
        QTest::newRow("host lookup") << "Failed host lookup: 'a'" << connection;
        // 10
        QTest::newRow("timeout") << "TimeoutException after 0:00:30" << timedOut;
        QTest::newRow("timed out") << "Operation timed out" << timedOut;
        // 11
        QTest::newRow("rate_limit") << "rate_limit_exceeded" << tooMany;
        QTest::newRow("429") << "HTTP 429" << tooMany;
        // 12, 13
        QTest::newRow("expired") << "The code has expired" << authExpired;
        QTest::newRow("firebase") << "Firebase is not initialized" << unavailable;
        // Order: the first matching row decides.
        QTest::newRow("1 before 8") << "sha1 cancelled" << googleUnavailable;
        // The text holds both invalid_grant and expired. Row 7 has to win, or the user would read
        // "Authorization expired" instead of the sentence about the sign-in attempt.
        QTest::newRow("7 before 12") << "invalid_grant: expired" << grantExpired;
        // 14: the sanitised text
        QTest::newRow("code exchange")
            << "Exception: Failed to exchange code for token" << genericSignInError;
        // No needle matches, so the text is stripped of "Exception: " and, being short and free of
        // refused marks and words, is shown as it is.
        QTest::newRow("plain message") << "Exception: Something went sideways"
                                       << "Something went sideways";
        // Stripping leaves "sign_in_failed, Sign in failed, null, null", which still says "failed"
        // and is therefore replaced.
        QTest::newRow("platform wrapper")
            << "PlatformException(sign_in_failed, Sign in failed, null, null)"
            << genericSignInError;
        QTest::newRow("empty") << "" << genericSignInError;
    }

    void message()
    {
        QFETCH(QString, text);
        // QFETCH declares a local named after the column, so here message hides the method of the
        // same name for the rest of the body.
        QFETCH(QString, message);
        QCOMPARE(signInErrorMessage(text), message);
    }

    // The failures the flows raise, by their text form.
    void failureTypes_data()
    {
        // std::make_exception_ptr stores a copy under the static type of its argument, so each row
        // has to name the concrete class it wants to test.
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("MessageError plain")
            << std::make_exception_ptr(MessageError(QStringLiteral("Please retry later")))
            << "Please retry later";
        // The same class as in the row above with another text: the wording decides whether a
        // MessageError is shown or replaced.
        QTest::newRow("MessageError exchange") << std::make_exception_ptr(
            MessageError(QStringLiteral("Failed to exchange code for token")))
                                               << genericSignInError;
        QTest::newRow("SignInException time-out") << std::make_exception_ptr(
            SignInException(QStringLiteral("Sign-in timed out before it was completed.")))
                                                  << browserClosed;
        // userText() supplies the listener's current wording. If that wording drifts away from the
        // needles, the rows built from it fail, while the literal copies in message_data would
        // still pass.
        LoopbackCallbackResult portInUse;
        portInUse.portInUse = true;
        QTest::newRow("SignInException port in use")
            << std::make_exception_ptr(SignInException(portInUse.userText())) << busy;
        // A result left at its defaults stands for a callback that brought no code.
        LoopbackCallbackResult noCode;
        QTest::newRow("SignInException no code")
            << std::make_exception_ptr(SignInException(noCode.userText())) << browserClosed;
        // The texts the HTTP exchange gives a request that got no answer.
        QTest::newRow("HttpError time-out") << std::make_exception_ptr(net::HttpError(
            net::HttpError::Kind::Timeout, QStringLiteral("Future not completed"), 30))
                                            << timedOut;
        // Neither this text nor "Future not completed" above contains a needle from the connection
        // or time-out rows, so the error's kind must find its way into the text that is matched.
        QTest::newRow("HttpError unknown host")
            << std::make_exception_ptr(net::HttpError(
                   net::HttpError::Kind::Socket, QStringLiteral("Host api.example.test not found")))
            << QStringLiteral("Connection failed. Please check your internet connection.");
        // "bad answer" by itself would pass the length, mark and word rules, so the exception's
        // type has to be what makes the result generic.
        QTest::newRow("FormatError")
            << std::make_exception_ptr(FormatError(QStringLiteral("bad answer")))
            << genericSignInError;
        // The pointer holds an int, which a handler for std::exception does not catch. Such a
        // failure has its own fixed text, not the generic one.
        QTest::newRow("not a std::exception") << std::make_exception_ptr(42) << "Unknown error";
        // Google's browser step running out of time is a time-out, not a cancellation.
        QTest::newRow("Google time limit")
            << std::make_exception_ptr(MessageError(GoogleSignInComponent::timedOutText))
            << timedOut;
        // Google's port taken by another program: the same row as Discord's.
        QTest::newRow("Google port in use")
            << std::make_exception_ptr(MessageError(portInUse.userText())) << busy;
        // The service refuses after the browser's part: the sanitised generic message.
        QTest::newRow("service error after the browser") << std::make_exception_ptr(
            MessageError(QStringLiteral("Backend authentication failed: 500")))
                                                         << genericSignInError;
        // A locked keyring: the token could not be kept, and the user is told why.
        QTest::newRow("keyring locked") << std::make_exception_ptr(TokenStorageError(
            QStringLiteral("Failed to store token after retry: Exception: locked")))
                                        << tokenStorageSignInError;
    }

    void failureTypes()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, message);
        // The fetched type selects the std::exception_ptr overload, which must get a text out of
        // the exception before the needles can apply.
        QCOMPARE(signInErrorMessage(failure), message);
    }

    void strip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("trimmed") << "  plain  "
                                 << "plain";
        QTest::newRow("exception") << "Exception: oops"
                                   << "oops";
        QTest::newRow("error") << "Error:   oops"
                               << "oops";
        // "Exception: " comes off first, then "Error: ", and the closing bracket at the end goes
        // too, leaving "oops".
        QTest::newRow("nested in order") << "Exception: Error: oops)"
                                         << "oops";
        // The prefixes are tried in a fixed order. Once "Error: " is gone, the turn of "Exception:
        // " has passed, so it stays.
        QTest::newRow("wrong order kept") << "Error: Exception: oops"
                                          << "Exception: oops";
        // The opening bracket goes together with the wrapper's name, and the code stays in the
        // result, unlike in the tuple rows below.
        QTest::newRow("platform") << "PlatformException(sign_in_failed, message, null, null)"
                                  << "sign_in_failed, message, null, null";
        // Inside the brackets, the part before the first comma is dropped and the rest is kept,
        // further commas included. Text after the closing bracket is lost.
        QTest::newRow("tuple after prefix") << "Exception: (code, the message, more) trailing"
                                            << "the message, more";
        // With no closing bracket, the kept part runs to the end of the text.
        QTest::newRow("tuple without close") << "(code, rest"
                                             << "rest";
        // Without a comma there is no code to drop, so the brackets and the text behind them are
        // left alone.
        QTest::newRow("tuple without comma kept") << "(alone) x"
                                                  << "(alone) x";
        // No prefix came off, so the closing marks count as part of the message; the last row has
        // the same marks after a prefix and loses them.
        QTest::newRow("tail kept without prefix") << "value >),"
                                                  << "value >),";
        QTest::newRow("tail removed after prefix") << "Exception: value >), \t"
                                                   << "value";
    }

    void strip()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(stripErrorPrefixes(text), stripped);
    }

    // One row per rule of the sanitising: every mark and word, the length limit, the pair of words.
    void sanitize_data()
    {
        // A true row expects the stripped text itself, a false row the generic message.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plain") << "Please try once more" << true;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("80 characters") << QString(80, QLatin1Char('a')) << true;
        // 80 characters is the longest text shown; one more and it is replaced.
        QTest::newRow("81 characters") << QString(81, QLatin1Char('a')) << false;
        // The whole input is 91 characters, 11 of them the prefix, so it passes only when the
        // length is measured after stripping.
        QTest::newRow("80 after prefix")
            << QStringLiteral("Exception: ") + QString(80, QLatin1Char('a')) << true;
        // Each mark is placed between "a " and " b", away from the start, so prefix stripping
        // cannot remove it before the check sees it. "Error: " includes its space.
        const QStringList marks {QStringLiteral("#0"), QStringLiteral("package:"),
            QStringLiteral("Exception:"), QStringLiteral("Error: "), QStringLiteral("{"),
            QStringLiteral("}"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(";"),
            QStringLiteral("="), QStringLiteral("/"), QStringLiteral("\\")};
        for (const QString &mark : marks)
            QTest::addRow("mark %s", qPrintable(mark)) << "a " + mark + " b" << false;
        // Only the capitalised "Error: " is a mark, and "error" is not among the refused words
        // either.
        QTest::newRow("marks are case-sensitive") << "a error: b" << true;
        const QStringList words {QStringLiteral("HTTP"), QStringLiteral("Token"),
            QStringLiteral("secret"), QStringLiteral("apiKey"), QStringLiteral("OAuth"),
            QStringLiteral("SQL"), QStringLiteral("database"), QStringLiteral("Server"),
            QStringLiteral("status"), QStringLiteral("zipcode"), QStringLiteral("FAILED"),
            QStringLiteral("exception")};
        for (const QString &word : words)
            QTest::addRow("word %s", qPrintable(word)) << "a " + word + " b" << false;
        // The two phrases are refused only as a pair; the next two rows show that each passes
        // alone.
        QTest::newRow("null and instance of") << "null is an instance of x" << false;
        QTest::newRow("null alone") << "value was null" << true;
        QTest::newRow("instance of alone") << "an instance of x" << true;
        // "Instance Of" does not count as "instance of", so only null is left and the text is
        // shown.
        QTest::newRow("Instance Of, other case") << "null Instance Of x" << true;
    }

    void sanitize()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        const QString result = sanitizeSignInError(text);
        // The expected text is computed with stripErrorPrefixes, so this test judges only whether
        // a text is shown or replaced. A mistake in the stripping itself would go unnoticed here
        // and has to be caught by strip.
        if (shown)
            QCOMPARE(result, stripErrorPrefixes(text).trimmed());
        else
            QCOMPARE(result, genericSignInError);
    }
};

// Supplies a main() with a QCoreApplication and no GUI, so the test runs without a display. The
// class has Q_OBJECT in a source file, which is why the moc output is included after it.
QTEST_GUILESS_MAIN(SignInErrorMessageTest)
#include "test_sign_in_error_message.moc"
