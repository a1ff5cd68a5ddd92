/*
 * Hands out shared pixmaps by key from two places: a table of weak pointers to those in use, and
 * QPixmapCache. obtain draws only when find misses in both, and adopt wraps the result in a handle
 * whose deleter clears its table entry.
 */
#include "app/ui/shared_pixmaps.h"

#include <QHash>
#include <QPixmapCache>

namespace navro::ui {

namespace {

// Never destroyed: a handle may be released while the program exits.
QHash<QString, std::weak_ptr<const QPixmap>> &held()
{
    static auto *pixmaps = new QHash<QString, std::weak_ptr<const QPixmap>>();
    return *pixmaps;
}

SharedPixmaps::Handle adopt(const QString &key, const QPixmap &pixmap)
{
    SharedPixmaps::Handle handle(new QPixmap(pixmap), [key](const QPixmap *released) {
        // A later picture under the same key may hold the entry by now.
        const auto found = held().constFind(key);
        // The weak pointer has expired by the time its deleter runs, so a live entry here belongs
        // to a newer handle and must stay.
        if (found != held().cend() && found->expired())
            held().remove(key);
        delete released;
    });
    held().insert(key, handle);
    return handle;
}

} // namespace

SharedPixmaps::Handle SharedPixmaps::find(const QString &key)
{
    if (Handle alive = held().value(key).lock())
        return alive;
    QPixmap kept;
    if (QPixmapCache::find(key, &kept))
        return adopt(key, kept);
    return {};
}

SharedPixmaps::Handle SharedPixmaps::obtain(
    const QString &key, const std::function<QPixmap()> &draw)
{
    if (Handle found = find(key))
        return found;
    const QPixmap drawn = draw();
    // QPixmapCache may evict the picture at any time; the handle has its own QPixmap, so holders
    // notice nothing.
    QPixmapCache::insert(key, drawn);
    return adopt(key, drawn);
}

int SharedPixmaps::count()
{
    int alive = 0;
    for (const auto &entry : std::as_const(held()))
        alive += entry.expired() ? 0 : 1;
    return alive;
}

qint64 SharedPixmaps::bytes()
{
    qint64 total = 0;
    for (const auto &entry : std::as_const(held()))
        if (Handle alive = entry.lock())
            total += qint64(alive->width()) * alive->height() * alive->depth() / 8;
    return total;
}

} // namespace navro::ui
