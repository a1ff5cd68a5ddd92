#pragma once

#include "app/core/net/http_request.h"
#include "app/core/net/http_response.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>
#include <variant>

namespace navro::net {

// True when the URL parses and its scheme is https.
bool isHttpsUrl(const QUrl &url);
// Throws the protocol failure "SSL certificate validation failed for <url>" (HttpError, kind
// Protocol) for a URL that does not parse or is not https.
void ensureHttps(const QUrl &url);

using Deadline = std::optional<std::chrono::milliseconds>;
// A text body or form fields that the helper form-encodes.
using RequestBody = std::variant<QString, FormFields>;

// The https-only requests (the OAuth token and revocation posts): each refuses a URL that is not
// https before anything is sent, and is declared as carrying a credential, so the client also
// refuses it when the host map sends it elsewhere than https; then it is sent through the shared
// client. The deadline bounds the whole exchange; none means no limit.
QCoro::Task<HttpResponse> getHttpsOnly(QUrl url, HttpHeaders headers = {}, Deadline deadline = {});
QCoro::Task<HttpResponse> postHttpsOnly(
    QUrl url, RequestBody body, HttpHeaders headers = {}, Deadline deadline = {});
QCoro::Task<HttpResponse> putHttpsOnly(
    QUrl url, QString body, HttpHeaders headers = {}, Deadline deadline = {});
QCoro::Task<HttpResponse> deleteHttpsOnly(QUrl url, HttpHeaders headers = {},
    std::optional<QString> body = std::nullopt, Deadline deadline = {});

} // namespace navro::net
