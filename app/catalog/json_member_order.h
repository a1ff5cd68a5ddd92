#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

namespace navro {

// The order in which an object's members stand in a JSON text. The decoded QJsonObject keeps its
// members sorted by key; what is shown in the service's own order reads that order here.
class JsonMemberOrder
{
public:
    // A step into the document: a member's key or a list's index.
    using Step = std::variant<QString, int>;

    // The keys of the object at `path` (from the document's root), in document order, each once
    // (where it first stands). Empty when the path leads to no object or the text cannot be read
    // here (keys written with escapes among them): the caller then keeps its own order.
    static QStringList keysAt(QByteArrayView json, const QList<Step> &path);
    // `keys` in the document order `order`; keys the order does not list follow, as given.
    static QStringList arranged(const QStringList &keys, const QStringList &order);
};

} // namespace navro
