/*
 * Parses the text of a fault into a Fault, and keeps a queue of planned faults that requests take
 * from. Parsing touches no shared state, while add, clear and take share two lists under one
 * mutex. A request is checked first against the resends still owed a drop, then against the
 * planned entries in the order they were added. Taking a planned drop feeds the resend list, so
 * one drop can answer several requests.
 */
#include "devservice/fault_plan.h"

#include <QStringList>

namespace navro::devservice {

std::optional<Fault> Fault::parse(const QString &text, QString *problem)
{
    Fault fault;
    const auto fail = [problem](const QString &why) -> std::optional<Fault> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // Both separators split before values are read, so a message cannot contain either:
    // "message=a,b" fails on the unknown item "b".
    QString normalised = text;
    normalised.replace(QLatin1Char(';'), QLatin1Char(','));
    const QStringList items = normalised.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (items.isEmpty())
        return fail(QStringLiteral("empty fault"));
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        // Only the first "=" divides key from value, so "message=a=b" keeps "a=b". A repeated key
        // overwrites the earlier one, and flags ignore their value: "html=0" still sets html.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? item : item.left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : item.mid(eq + 1).trimmed();
        bool ok = true;
        if (key == QLatin1String("delay")) {
            fault.delayMs = value.toInt(&ok);
            if (!ok || fault.delayMs < 0 || fault.delayMs > 60000)
                return fail(QStringLiteral("delay must be 0..60000 ms"));
        } else if (key == QLatin1String("status")) {
            fault.status = value.toInt(&ok);
            if (!ok || fault.status < 100 || fault.status > 599)
                return fail(QStringLiteral("status must be 100..599"));
        } else if (key == QLatin1String("retry_after")) {
            fault.retryAfter = value.toInt(&ok);
            if (!ok || fault.retryAfter < 0)
                return fail(QStringLiteral("retry_after must be a whole number of seconds"));
        } else if (key == QLatin1String("error")) {
            fault.error = value;
        } else if (key == QLatin1String("message")) {
            fault.message = value;
        } else if (key == QLatin1String("html")) {
            fault.html = true;
        } else if (key == QLatin1String("empty")) {
            fault.empty = true;
        } else if (key == QLatin1String("fail")) {
            fault.fail = true;
        } else if (key == QLatin1String("nodata")) {
            fault.noData = true;
        } else if (key == QLatin1String("truncate")) {
            fault.truncate = true;
        } else if (key == QLatin1String("chunked")) {
            fault.chunked = true;
        } else if (key == QLatin1String("drop")) {
            fault.drop = true;
        } else {
            return fail(QStringLiteral("unknown fault item: ") + key);
        }
    }
    return fault;
}

void FaultPlan::add(const QString &method, const QString &path, const Fault &fault, int count)
{
    std::lock_guard lock(m_mutex);
    // The method is stored in upper case and take compares it exactly, so take needs upper case
    // too. A negative count becomes 0, which is unlimited.
    m_entries.append(Entry {method.toUpper(), path, fault, qMax(0, count)});
}

void FaultPlan::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    // Without this, a request could still be dropped for up to 500 ms after clearing.
    m_resends.clear();
}

std::optional<Fault> FaultPlan::take(const QString &method, const QString &path)
{
    std::lock_guard lock(m_mutex);
    // HTTP clients resend a request at once when its connection closes before any answer (Qt up
    // to three times); a planned drop covers those resends too, so the caller sees the connection
    // go.
    const auto now = std::chrono::steady_clock::now();
    for (qsizetype i = 0; i < m_resends.size(); ++i) {
        const Resend &resend = m_resends.at(i);
        if (now > resend.until) {
            // Stepping back lets the loop's increment land on the element that moved into this
            // place.
            m_resends.removeAt(i--);
        } else if (resend.method == method && resend.path == path) {
            if (--m_resends[i].remaining == 0)
                m_resends.removeAt(i);
            Fault drop;
            drop.drop = true;
            return drop;
        }
    }
    // The first match wins, so an unlimited entry hides later ones for the same requests.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        if (!entry.method.isEmpty() && entry.method != method)
            continue;
        const bool matches = entry.path.endsWith(QLatin1Char('*'))
            ? path.startsWith(entry.path.chopped(1))
            : path == entry.path;
        if (!matches)
            continue;
        // Copied because removeAt below may destroy the entry.
        const Fault fault = entry.fault;
        // The concrete path is stored, not the pattern. With a count of 1, the request and three
        // repeats within 500 ms are dropped, and the repeats use up no entry.
        if (fault.drop)
            m_resends.append(Resend {method, path, now + std::chrono::milliseconds(500), 3});
        if (entry.remaining > 0 && --entry.remaining == 0)
            m_entries.removeAt(i);
        return fault;
    }
    return std::nullopt;
}

} // namespace navro::devservice
