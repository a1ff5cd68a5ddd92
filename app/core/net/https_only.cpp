/*
 * Sends requests that carry credentials, after checking that the URL is https. Each helper checks
 * the URL, builds the request, marks it as carrying a credential and hands it to send. The first
 * check covers the URL as given; the mark makes HttpClient check again after host mapping and keep
 * redirects to the same origin.
 */
#include "app/core/net/https_only.h"

#include "app/core/net/http_client.h"
#include "app/core/net/http_error.h"
#include "app/core/net/http_exchange.h"

namespace navro::net {

bool isHttpsUrl(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void ensureHttps(const QUrl &url)
{
    if (!isHttpsUrl(url))
        throw HttpError(HttpError::Kind::Protocol, httpsRefusalText(url));
}

QCoro::Task<HttpResponse> getHttpsOnly(QUrl url, HttpHeaders headers, Deadline deadline)
{
    // Inside a coroutine, the HttpError reaches the caller when the task is awaited, not at the
    // call itself.
    ensureHttps(url);
    HttpRequest request = HttpRequest::get(url);
    request.setHeaders(headers);
    request.setCarriesCredential();
    co_return co_await send(std::move(request), deadline);
}

QCoro::Task<HttpResponse> postHttpsOnly(
    QUrl url, RequestBody body, HttpHeaders headers, Deadline deadline)
{
    ensureHttps(url);
    HttpRequest request = HttpRequest::post(url);
    request.setHeaders(headers);
    request.setCarriesCredential();
    // The headers are already set, so a caller's Content-Type survives setFormBody; a text body
    // gets no default type.
    if (const auto *fields = std::get_if<FormFields>(&body))
        request.setFormBody(*fields);
    else
        request.setTextBody(std::get<QString>(body));
    co_return co_await send(std::move(request), deadline);
}

QCoro::Task<HttpResponse> putHttpsOnly(
    QUrl url, QString body, HttpHeaders headers, Deadline deadline)
{
    ensureHttps(url);
    HttpRequest request = HttpRequest::put(url);
    request.setHeaders(headers);
    request.setCarriesCredential();
    request.setTextBody(body);
    co_return co_await send(std::move(request), deadline);
}

QCoro::Task<HttpResponse> deleteHttpsOnly(
    QUrl url, HttpHeaders headers, std::optional<QString> body, Deadline deadline)
{
    ensureHttps(url);
    HttpRequest request = HttpRequest::deleteResource(url);
    request.setHeaders(headers);
    request.setCarriesCredential();
    // An empty string still counts as a body; only an absent one gives a plain DELETE.
    if (body)
        request.setTextBody(*body);
    co_return co_await send(std::move(request), deadline);
}

} // namespace navro::net
