#pragma once

#include "app/core/records/content_item.h"

#include <QByteArrayView>
#include <QList>
#include <initializer_list>
#include <optional>

namespace navro {

// Reads a list of content items straight from the bytes of a JSON document, for the long catalog
// lists. The list is found by following `path` through nested objects from the top ("data",
// "movies" ...; an empty path: the document is the list). Texts are decoded only for the fields
// an item keeps; other members are checked and skipped.
//
// Nothing is returned whenever the answer is not plainly the one ContentItem::fromJson gives for
// each element of the decoded list: malformed JSON, a missing or repeated member on the path, an
// element that is not an object, a value the item rules reject or read in an unusual way. The
// caller then decodes the document with the general reader, which gives the result or the error.
//
// With `remainder`, a result comes with the document in which the list is written as [], so that
// the rest of it (an envelope, the pagination) can be read with the general decoder cheaply.
class ContentItemListReader
{
public:
    static std::optional<QList<ContentItem>> read(QByteArrayView document,
        std::initializer_list<QByteArrayView> path = {}, QByteArray *remainder = nullptr);
};

} // namespace navro
