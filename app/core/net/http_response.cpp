/*
 * Looks up answer headers by name and takes the first match. hasHeader tells an absent header from
 * one with an empty value, which header() cannot.
 */
#include "app/core/net/http_response.h"

namespace navro::net {

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpResponse::hasHeader(const QByteArray &name) const
{
    for (const auto &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace navro::net
