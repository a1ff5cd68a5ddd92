#include "app/library/local_watchlist.h"

#include "app/core/records/json_readers.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace navro {

namespace {

QPointer<LocalWatchlist> g_watchlist;

// The texts of the elements of a JSON list as they are written (the text is known to be a list).
QList<QStringView> listElements(QStringView text)
{
    QList<QStringView> elements;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'[' || c == u'{') {
            if (++depth == 1) {
                start = i + 1;
                continue;
            }
        } else if (c == u']' || c == u'}') {
            if (--depth == 0) {
                elements.append(text.mid(start, i - start).trimmed());
                break;
            }
        } else if (c == u',' && depth == 1) {
            elements.append(text.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    if (elements.size() == 1 && elements.first().isEmpty())
        elements.clear(); // []
    return elements;
}

} // namespace

QSet<qint64> LocalWatchlist::readStoredIds(const QString &text)
{
    QSet<qint64> ids;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return ids;
    const QJsonArray values = document.array();
    const QList<QStringView> written = listElements(text);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QJsonValue value = values.at(i);
        const QStringView source = written.value(i);
        qint64 id = 0;
        if (value.isDouble()) {
            // Only a number written as an integer is one; 7.0 reads as its text "7.0", which is no
            // whole number.
            const bool integral = !source.isEmpty() && !source.contains(u'.')
                && !source.contains(u'e') && !source.contains(u'E');
            if (integral)
                id = parseWholeNumber(source).value_or(0);
        } else if (value.isString()) {
            id = parseWholeNumber(value.toString()).value_or(0);
        }
        ids.insert(id);
    }
    ids.remove(0);
    return ids;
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
            if (text && !text->isEmpty())
                m_ids.unite(readStoredIds(*text));
        }
        m_loaded = true;
    } catch (...) {
        // An unreadable store leaves the list as it is.
    }
    notifyListeners();
}

} // namespace navro
