/*
 * Recovers the member order of a JSON object by walking the raw text with a cursor. keysAt follows
 * the path step by step, skipping the values that stand before the target, then collects the keys
 * of the object it reaches. arranged is a separate step that applies such an order to another key
 * list.
 */
#include "app/catalog/json_member_order.h"

#include "app/core/records/json_cursor.h"

namespace navro {

namespace {

// Moves the cursor into the value of `key` of the object it stands before.
bool enterMember(JsonCursor &cursor, const QByteArray &key)
{
    // On success the cursor stands before the member's value, ready for the next step of the path.
    if (cursor.peek() != '{' || !cursor.enterObject())
        return false;
    bool first = true;
    QByteArrayView found;
    while (cursor.nextMember(first, found)) {
        if (found == QByteArrayView(key))
            return true;
        if (!cursor.skipValue())
            return false;
    }
    return false;
}

// Moves the cursor onto element `index` of the list it stands before.
bool enterElement(JsonCursor &cursor, int index)
{
    // A negative index would match no element, so it fails before the list is entered.
    if (index < 0 || cursor.peek() != '[' || !cursor.enterList())
        return false;
    bool first = true;
    for (int i = 0; cursor.nextElement(first); ++i) {
        if (i == index)
            return true;
        if (!cursor.skipValue())
            return false;
    }
    return false;
}

} // namespace

QStringList JsonMemberOrder::keysAt(QByteArrayView json, const QList<Step> &path)
{
    JsonCursor cursor(json);
    for (const Step &step : path) {
        const bool entered = std::holds_alternative<QString>(step)
            ? enterMember(cursor, std::get<QString>(step).toUtf8())
            : enterElement(cursor, std::get<int>(step));
        if (!entered)
            return {};
    }
    if (cursor.peek() != '{' || !cursor.enterObject())
        return {};
    QStringList keys;
    bool first = true;
    QByteArrayView key;
    while (cursor.nextMember(first, key)) {
        const QString text = QString::fromUtf8(key);
        // A repeated key keeps its first position.
        if (!keys.contains(text))
            keys.append(text);
        if (!cursor.skipValue())
            return {};
    }
    // The loop also ends when reading fails, so a partial list is dropped here.
    return cursor.ok() ? keys : QStringList();
}

QStringList JsonMemberOrder::arranged(const QStringList &keys, const QStringList &order)
{
    QStringList result;
    // With keys a, b, c and order c, x, a this loop gives c, a; the next one adds b.
    for (const QString &key : order)
        if (keys.contains(key))
            result.append(key);
    for (const QString &key : keys)
        if (!result.contains(key))
            result.append(key);
    return result;
}

} // namespace navro
