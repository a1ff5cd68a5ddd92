#pragma once

#include "app/community/comment.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <initializer_list>
#include <optional>

namespace navro::community {

// Reads a thread's comments straight from the bytes of an answer, for long threads: the list is
// found by following `path` through nested objects from the top ("data", "comments"). Each
// comment is read by the same rules as Comment::fromJson; texts are decoded only for the members
// those rules take.
//
// Nothing is returned whenever the result might not be plainly what Comment::fromJson gives for
// each element of the decoded list: malformed JSON, a missing or repeated member on the path or
// in a comment, an element or reply that is not an object, an object or list where the rules want
// a text or a number. The caller then decodes the answer with the general reader, which gives the
// result or the error.
//
// With `remainder`, a result comes with the answer in which the list is written as [], for
// reading its envelope with the general decoder.
class CommentListReader
{
public:
    static std::optional<QList<Comment>> read(QByteArrayView document,
        std::initializer_list<QByteArrayView> path, QByteArray *remainder = nullptr);
};

} // namespace navro::community
