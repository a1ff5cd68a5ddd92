#pragma once

#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

namespace navro::ui {

// Pictures drawn once and shared by every widget that shows them (a poster fitted and rounded at
// a card's size, a card's shadow, a default avatar), keyed by what was drawn. A picture stays
// while any widget holds its handle, so widgets showing one picture at one size hold one pixmap
// between them however many they are; pictures no widget holds any more stay in QPixmapCache, up
// to its limit, for widgets that come back. UI thread only.
class SharedPixmaps
{
public:
    using Handle = std::shared_ptr<const QPixmap>;

    // The picture of `key`: the one held now, else the one QPixmapCache kept, else draw()'s.
    static Handle obtain(const QString &key, const std::function<QPixmap()> &draw);
    // The picture of `key` held now or kept by QPixmapCache; null when there is none.
    static Handle find(const QString &key);

    // The pictures held now and their bytes (tests and benchmarks).
    static int count();
    static qint64 bytes();
};

} // namespace navro::ui
