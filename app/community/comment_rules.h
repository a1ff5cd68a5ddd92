#pragma once

#include "app/community/comment.h"

#include <QByteArrayView>
#include <QLatin1String>
#include <initializer_list>

namespace navro::community::rules {

// How a comment is read from its members, written once for every way of holding them (the
// general decoder's objects, the thread reader's scanned members).
//
// A source object gives:
//   value(key)   the member's value (an absent one when missing);
//   contains(key) whether the member is there (even when null);
//   author()     the "author" member when it is an object, else the "user" member when it is
//                one, else an empty object;
//   replies()    when the "replies" member is a list: its comments, each read by these rules.
// A value gives present() (there and not null), text() (the text form of any value),
// whole() (a whole number, from a number or from a text), isInteger(), integer(), isTrue()
// (the truth value true) and isOne() (a number equal to 1).

// The first key of the author object, then of the top level, that holds a value.
using Keys = std::initializer_list<QByteArrayView>;

template<typename Author, typename Object>
auto firstOf(const Author &author, Keys authorKeys, const Object &json, Keys keys)
    -> decltype(json.value(QByteArrayView()))
{
    for (QByteArrayView key : authorKeys) {
        auto value = author.value(key);
        if (value.present())
            return value;
    }
    for (QByteArrayView key : keys) {
        auto value = json.value(key);
        if (value.present())
            return value;
    }
    return {};
}

template<typename Value> std::optional<QString> textOf(const Value &value)
{
    if (!value.present())
        return std::nullopt;
    return value.text();
}

template<typename Value> qint64 wholeOr(const Value &value, qint64 fallback)
{
    return value.whole().value_or(fallback);
}

template<typename Object> Comment commentOf(const Object &json)
{
    const auto &author = json.author();

    Comment c;
    c.id = wholeOr(json.value("id"), 0);
    c.postId = wholeOr(firstOf(author, Keys {}, json, {"post_id", "postId"}), 0);
    c.userId = wholeOr(firstOf(author, {"id"}, json, {"user_id", "userId"}), 0);
    c.comment = textOf(firstOf(author, Keys {}, json, {"comment", "content", "message"}))
                    .value_or(QString());
    c.username = textOf(firstOf(
        author, {"username", "name", "display_name"}, json, {"username", "user_name", "name"}));
    c.avatar = textOf(firstOf(
        author, {"avatar", "user_avatar", "profile_image"}, json, {"avatar", "user_avatar"}));
    c.firstname = textOf(firstOf(
        author, {"firstname", "first_name"}, json, {"firstname", "first_name", "user_firstname"}));
    c.lastname = textOf(firstOf(
        author, {"lastname", "last_name"}, json, {"lastname", "last_name", "user_lastname"}));
    c.color = textOf(firstOf(author, {"color"}, json, {"color", "user_color"}));
    c.accountType
        = textOf(firstOf(author, {"account_type"}, json, {"account_type", "user_account_type"}));

    // The parent: 0 without either key; none when the value present is not a whole number.
    if (json.contains("parent_id"))
        c.parentId = json.value("parent_id").whole();
    else if (json.contains("parentId"))
        c.parentId = json.value("parentId").whole();
    else
        c.parentId = 0;

    const auto replyCount = json.value("reply_count");
    const auto replies = json.value("replies");
    std::optional<QList<Comment>> replyList = json.replies();
    if (replyList)
        c.replies = std::move(*replyList);
    if (replyCount.present())
        c.replyCount = wholeOr(replyCount, 0);
    else if (replyList)
        c.replyCount = c.replies.size();
    else if (replies.isInteger())
        c.replyCount = replies.integer();

    c.likes = wholeOr(json.value("likes"), 0);
    c.dislikes = wholeOr(json.value("dislikes"), 0);
    c.voted = textOf(json.value("voted"));
    const auto edit = json.value("edit");
    c.edit = edit.isTrue() || (edit.present() && edit.text() == QLatin1String("true"));
    c.spoiler = wholeOr(json.value("spoiler"), 0);
    c.status = wholeOr(json.value("status"), 1);
    c.created = Comment::parseCreated(textOf(json.value("created")));
    const auto online = firstOf(author, {"is_online"}, json, {"is_online"});
    if (online.present())
        c.isOnline = online.isTrue() || online.isOne();
    return c;
}

} // namespace navro::community::rules
