#pragma once

#include <QCache>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>

namespace navro::library {

// The pictures that the library's painted grids and lists draw: loaded through the image loader
// at the size they are drawn (decoded off the UI thread), kept as pixmaps in a cache bounded by
// its bytes (the least recently drawn go first), and asked for only when a row is painted, so a
// list of thousands of titles holds the pictures near the view. `loaded` tells the views to paint
// again.
class PosterImageCache : public QObject
{
    Q_OBJECT
public:
    enum class State { None, Loading, Loaded, Failed };

    static PosterImageCache &instance();

    // The picture of `url` cropped to fill exactly `size` (device pixels), its corners rounded by
    // `radius` (device pixels); starts loading it when neither held nor loading. nullptr until it
    // has loaded; `state` says why. Drawing it is a plain copy.
    const QPixmap *pixmap(
        const QString &url, QSize size, State *state = nullptr, double radius = 0.0);

    qint64 heldBytes() const { return qint64(m_pixmaps.totalCost()) * 1024; }
    int heldCount() const { return int(m_pixmaps.count()); }
    int loadingCount() const { return int(m_loading.size()); }
    // Forgets every picture (tests and benchmarks).
    void clear();

signals:
    void loaded(const QString &url);

private:
    PosterImageCache();
    static QString keyOf(const QString &url, QSize size, double radius);
    void start(const QString &url, QSize size, double radius);
    static QCoro::Task<void> load(QPointer<PosterImageCache> self, quint64 generation, QString url,
        QSize size, double radius);
    // The decoded picture cropped to fill `size` with rounded corners.
    static QImage shaped(const QImage &decoded, QSize size, double radius);

    QCache<QString, QPixmap> m_pixmaps;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
    quint64 m_generation = 0;
};

} // namespace navro::library
