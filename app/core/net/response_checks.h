#pragma once

#include "app/core/net/http_response.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace navro {

// Checks of a service answer, used in this order: checkResponse, decodeJsonBody, then the reader.

// Returns for status 200; raises ApiException "Failed to load <description> (HTTP <status>)" with
// ": <server message>" appended when the body has one, for any other status.
void checkResponse(const net::HttpResponse &response, const QString &description);

// The body as a JSON object. An HTML error page (or an empty or blank body) raises ApiException
// "Server returned an error page: <text>" or "Server returned an error page instead of JSON"; a
// body that is not JSON raises FormatError; another JSON value (list, number, null) gives {}.
QJsonObject decodeJsonBody(const net::HttpResponse &response);

// The plain text of an HTML error page; the empty text for an empty body; nothing when the body is
// not HTML.
std::optional<QString> htmlErrorText(const QString &body);

// The user-facing message of an error body (error.message, error.title, message or error),
// trimmed and cut to 200 characters plus "…"; nothing for status 200 or when there is none.
std::optional<QString> extractServerMessage(const QString &body, int statusCode);

// The `data` of an envelope whose `success` is true (Undefined when it has none); anything else is
// returned unchanged.
QJsonValue unwrapEnvelope(const QJsonValue &decoded);

// Decodes a JSON text of any kind; raises FormatError when it is not JSON.
QJsonValue decodeJson(const QByteArray &text);

} // namespace navro
