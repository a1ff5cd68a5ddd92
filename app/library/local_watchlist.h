#pragma once

#include "app/ui/change_notifier.h"

#include <QSet>

namespace navro {

// The titles the user keeps on the device's own watch list: one process-wide instance, created on
// first use with an empty set; creating it starts loading the stored ids.
class LocalWatchlist : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    static inline const QString storageKey = QStringLiteral("navro_local_watchlist_ids");

    static LocalWatchlist &instance();
    static bool exists();

    const QSet<qint64> &ids() const { return m_ids; }
    bool contains(qint64 id) const { return m_ids.contains(id); }
    bool isLoaded() const { return m_loaded; }

    // Reads the stored ids (a JSON list in text form) into the set: integers as they are, other
    // values parsed as integers (0 when that fails), 0 dropped. Never fails; always notifies.
    void load();

    // The ids of a stored text: nothing unless it is a JSON list; each element written as an
    // integer is that integer, a text that reads as a whole number is that number, anything else
    // (a real number such as 7.0 included, whose text form "7.0" is no whole number) is 0, and 0
    // is dropped.
    static QSet<qint64> readStoredIds(const QString &text);

private:
    LocalWatchlist();
    QSet<qint64> m_ids;
    bool m_loaded = false;
};

} // namespace navro
