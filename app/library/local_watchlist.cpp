#include "app/library/local_watchlist.h"

#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/ui_functions.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace navro {

namespace {
QPointer<LocalWatchlist> g_watchlist;
}

LocalWatchlist::LocalWatchlist()
    : ui::ChangeNotifier(QCoreApplication::instance())
{ }

LocalWatchlist &LocalWatchlist::instance()
{
    if (!g_watchlist) {
        g_watchlist = new LocalWatchlist;
        // The load reads a local file; it is quick and notifies when done.
        QMetaObject::invokeMethod(g_watchlist.data(), &LocalWatchlist::load, Qt::QueuedConnection);
    }
    return *g_watchlist;
}

bool LocalWatchlist::exists()
{
    return !g_watchlist.isNull();
}

void LocalWatchlist::load()
{
    try {
        if (platform::hasRegistry()) {
            const auto text = platform::registry().preferences().getString(storageKey);
            if (text && !text->isEmpty()) {
                const QJsonArray list = QJsonDocument::fromJson(text->toUtf8()).array();
                for (const QJsonValue &value : list) {
                    const qint64 id = value.isDouble() ? qint64(value.toDouble())
                                                       : ui::parseIntLoose(value.toVariant());
                    m_ids.insert(id);
                }
                m_ids.remove(0);
            }
        }
        m_loaded = true;
    } catch (...) {
        // An unreadable store leaves the list as it is.
    }
    notifyListeners();
}

} // namespace navro
