/*
 * Holds decoded images in a hash, with a list ordering their keys by last use. Each entry stores
 * its list position, so find() and remove() need no search of the list; list, hash and byte total
 * must change together.
 */
#include "app/core/cache/image_memory_cache.h"

namespace navro::cache {

ImageMemoryCache &ImageMemoryCache::instance()
{
    static ImageMemoryCache cache;
    return cache;
}

void ImageMemoryCache::setMaximumCount(int count)
{
    m_maximumCount = qMax(0, count);
    evict();
}

void ImageMemoryCache::setMaximumBytes(qint64 bytes)
{
    m_maximumBytes = qMax<qint64>(0, bytes);
    evict();
}

void ImageMemoryCache::insert(const QString &key, const QImage &image)
{
    // Done before the size check, so a rejected image still displaces the old one under its key.
    remove(key);
    const qint64 bytes = image.sizeInBytes();
    if (bytes > m_maximumBytes || m_maximumCount == 0)
        return;
    m_recency.push_front(key);
    m_entries.insert(key, Entry {image, m_recency.begin()});
    m_totalBytes += bytes;
    evict();
}

std::optional<QImage> ImageMemoryCache::find(const QString &key)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    // Splicing moves the node without invalidating the stored iterator.
    m_recency.splice(m_recency.begin(), m_recency, found->position);
    return found->image;
}

void ImageMemoryCache::remove(const QString &key)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    m_totalBytes -= found->image.sizeInBytes();
    m_recency.erase(found->position);
    m_entries.erase(found);
}

void ImageMemoryCache::clear()
{
    m_entries.clear();
    m_recency.clear();
    m_totalBytes = 0;
}

void ImageMemoryCache::evict()
{
    while (!m_recency.empty() && (count() > m_maximumCount || m_totalBytes > m_maximumBytes)) {
        // A copy is needed, because remove() destroys the list node holding this key.
        const QString oldest = m_recency.back();
        remove(oldest);
    }
}

} // namespace navro::cache
