#include "app/core/net/response_checks.h"

#include "app/core/net/api_exception.h"
#include "app/core/records/format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace navro {

void checkResponse(const net::HttpResponse &response, const QString &description)
{
    if (response.statusCode == 200)
        return;
    const std::optional<QString> serverMessage
        = extractServerMessage(response.bodyText(), response.statusCode);
    QString message = QStringLiteral("Failed to load ") + description + QStringLiteral(" (HTTP ")
        + QString::number(response.statusCode) + QLatin1Char(')');
    if (serverMessage)
        message += QStringLiteral(": ") + *serverMessage;
    throw ApiException(message, response.statusCode, serverMessage);
}

namespace {

// What the first character of the body that is not white space tells without decoding the whole
// body: an HTML page ('<'), a blank body (none), or another text. A body that opens with a
// character beyond ASCII (after ASCII white space) is left undecided.
enum class BodyStart { Blank, Markup, Other, Undecided };

BodyStart bodyStart(const QByteArray &body)
{
    for (const char c : body) {
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
            continue;
        case '<':
            return BodyStart::Markup;
        default:
            return static_cast<unsigned char>(c) < 0x80 ? BodyStart::Other : BodyStart::Undecided;
        }
    }
    return BodyStart::Blank;
}

} // namespace

QJsonObject decodeJsonBody(const net::HttpResponse &response)
{
    // A long answer is not copied as text only to see whether it is an error page.
    const BodyStart start = bodyStart(response.body);
    const std::optional<QString> page = start == BodyStart::Other
        ? std::nullopt
        : htmlErrorText(start == BodyStart::Blank ? QString() : response.bodyText());
    if (page) {
        throw ApiException(page->isEmpty()
                ? QStringLiteral("Server returned an error page instead of JSON")
                : QStringLiteral("Server returned an error page: ") + *page,
            response.statusCode);
    }
    const QJsonValue decoded = decodeJson(response.body);
    return decoded.isObject() ? decoded.toObject() : QJsonObject();
}

std::optional<QString> htmlErrorText(const QString &body)
{
    const QString trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (!trimmed.startsWith(QLatin1Char('<')))
        return std::nullopt;
    QString line;
    for (const QString &raw : body.split(QLatin1Char('\n'))) {
        const QString candidate = raw.trimmed();
        if (!candidate.isEmpty() && !candidate.startsWith(QLatin1String("<br"))) {
            line = candidate;
            break;
        }
    }
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    line.remove(tag);
    line.replace(blanks, QStringLiteral(" "));
    return line.trimmed();
}

std::optional<QString> extractServerMessage(const QString &body, int statusCode)
{
    if (statusCode == 200)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue errorValue = object.value(QStringLiteral("error"));
    QJsonValue taken;
    if (errorValue.isObject()) {
        const QJsonObject errorObject = errorValue.toObject();
        taken = errorObject.contains(QStringLiteral("message"))
                && !errorObject.value(QStringLiteral("message")).isNull()
            ? errorObject.value(QStringLiteral("message"))
            : errorObject.value(QStringLiteral("title"));
    } else {
        const QJsonValue message = object.value(QStringLiteral("message"));
        taken = message.isUndefined() || message.isNull() ? errorValue : message;
    }
    if (!taken.isString())
        return std::nullopt;
    const QString text = taken.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() <= 200)
        return text;
    return text.left(200) + QChar(0x2026);
}

QJsonValue unwrapEnvelope(const QJsonValue &decoded)
{
    if (decoded.isObject()) {
        const QJsonObject object = decoded.toObject();
        const QJsonValue success = object.value(QStringLiteral("success"));
        if (success.isBool() && success.toBool())
            return object.value(QStringLiteral("data"));
    }
    return decoded;
}

QJsonValue decodeJson(const QByteArray &text)
{
    // An object or a list (the service's answers) is decoded as it is, without a copy.
    qsizetype first = 0;
    while (first < text.size()
        && (text[first] == ' ' || text[first] == '\t' || text[first] == '\n'
            || text[first] == '\r'))
        ++first;
    if (first < text.size() && (text[first] == '{' || text[first] == '[')) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError)
            return document.isObject() ? QJsonValue(document.object())
                                       : QJsonValue(document.array());
        // The error is reported below, at the place the wrapped text gives.
    }
    // QJsonDocument only takes objects and lists at the top level: wrap the text so that numbers,
    // texts, true, false and null decode as well.
    QJsonParseError error;
    const QJsonDocument document
        = QJsonDocument::fromJson(QByteArrayLiteral("[") + text + QByteArrayLiteral("\n]"), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()
        || document.array().size() != 1) {
        throw FormatError(QStringLiteral("Unexpected character (at offset ")
            + QString::number(qMax(0, error.offset - 1)) + QStringLiteral(")"));
    }
    return document.array().at(0);
}

} // namespace navro
