#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <list>
#include <optional>

namespace navro::cache {

// The in-memory cache of decoded images: bounded by a number of images and a number of bytes,
// the least recently used image going first. Start-up sets the limits.
class ImageMemoryCache
{
public:
    static ImageMemoryCache &instance();

    ImageMemoryCache() = default;

    void setMaximumCount(int count);
    void setMaximumBytes(qint64 bytes);
    int maximumCount() const { return m_maximumCount; }
    qint64 maximumBytes() const { return m_maximumBytes; }

    // Keeps the image (replacing one under the same key); an image larger than the byte limit is
    // not kept.
    void insert(const QString &key, const QImage &image);
    // The image, which becomes the most recently used; nullopt when not kept.
    std::optional<QImage> find(const QString &key);
    bool contains(const QString &key) const { return m_entries.contains(key); }
    void remove(const QString &key);
    void clear();

    int count() const { return static_cast<int>(m_entries.size()); }
    qint64 totalBytes() const { return m_totalBytes; }

private:
    struct Entry
    {
        QImage image;
        std::list<QString>::iterator position;
    };

    void evict();

    int m_maximumCount = 1000;
    qint64 m_maximumBytes = 100 * 1024 * 1024;
    qint64 m_totalBytes = 0;
    std::list<QString> m_recency; // most recently used first
    QHash<QString, Entry> m_entries;
};

} // namespace navro::cache
