/*
 * Turns loosely typed JSON values into numbers, dates and texts. isJsonInteger is the shared test
 * that chooses between exact 64-bit and floating-point reading, and numeric texts go through
 * parseWholeNumber or parseNumber. Dates take two stages: splitIsoDateTime cuts the text into
 * fields, by position first and by a pattern when that declines, and parseIsoDateTime checks the
 * fields against calendar and clock and makes the QDateTime. Unreadable text gives nothing or
 * zero; FormatError is raised only for a date value that is not a text.
 */
#include "app/core/records/json_readers.h"

#include "app/core/records/format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace navro {

namespace {

// Converting an out-of-range double to an integer is undefined in C++, so large values are clamped
// and NaN becomes 0. The rest drop their fraction towards zero: -2.7 gives -2.
qint64 truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

} // namespace

// Two different defaults are needed because one alone could be a real value: 2.5 gives 0 and then
// 1, which differ, while a real 0 gives 0 both times.
bool isJsonInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    // toInteger gives its default for values that are not integral in 64 bits.
    return value.toInteger(0) == value.toInteger(1);
}

// Accepts an optional sign and ASCII digits with spaces around them: " -42 " gives -42, while
// "1.0", "4 2" and a lone "-" give nothing.
std::optional<qint64> parseWholeNumber(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (trimmed[0] == QLatin1Char('+') || trimmed[0] == QLatin1Char('-'))
        ++i;
    if (i == trimmed.size())
        return std::nullopt;
    for (qsizetype j = i; j < trimmed.size(); ++j) {
        if (trimmed[j] < QLatin1Char('0') || trimmed[j] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 parsed = trimmed.toLongLong(&ok, 10);
    // The characters are already checked, so this catches values beyond 64 bits.
    if (!ok)
        return std::nullopt;
    return parsed;
}

std::optional<double> parseNumber(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Accepts "5.", ".5" and "1e3"; a lone "." or a hexadecimal form is refused. The words for NaN
    // and infinity are compared separately below, case-sensitively.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$)"));
    if (trimmed == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    if (trimmed == QLatin1String("Infinity") || trimmed == QLatin1String("+Infinity"))
        return std::numeric_limits<double>::infinity();
    if (trimmed == QLatin1String("-Infinity"))
        return -std::numeric_limits<double>::infinity();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double parsed = QLocale::c().toDouble(trimmed, &ok);
    // Overflow reports not ok but yields an infinity, which is kept: "1e999" gives infinity rather
    // than nothing.
    if (!ok && !std::isinf(parsed))
        return std::nullopt;
    return parsed;
}

// Numbers and texts differ on fractions: the number 2.9 is cut to 2, but the text "2.9" gives
// nothing because parseWholeNumber refuses the point.
std::optional<qint64> jsonToIntOrNull(const QJsonValue &value)
{
    if (value.isDouble())
        return isJsonInteger(value) ? value.toInteger() : truncateToInt(value.toDouble());
    if (value.isString())
        return parseWholeNumber(value.toString());
    return std::nullopt;
}

// Follows jsonToIntOrNull but gives 0 for whatever cannot be read, so a caller cannot tell that
// from a real 0.
qint64 jsonToInt(const QJsonValue &value)
{
    if (value.isDouble())
        return isJsonInteger(value) ? value.toInteger() : truncateToInt(value.toDouble());
    if (value.isString())
        return parseWholeNumber(value.toString()).value_or(0);
    return 0;
}

// The result need not be finite, since the texts "NaN" and "Infinity" pass through parseNumber.
double jsonToDouble(const QJsonValue &value)
{
    if (value.isDouble())
        return isJsonInteger(value) ? static_cast<double>(value.toInteger()) : value.toDouble();
    if (value.isString())
        return parseNumber(value.toString()).value_or(0.0);
    return 0.0;
}

namespace {

// Gives -1 at the first non-digit. The caller must make sure that at + count lies within the text.
int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The form services write ("2026-06-01T10:00:00Z", "2026-06-01 10:00:00.123+05:30",
// "2026-06-01"), read without the pattern: the fields are where the pattern puts them. Anything
// else (a signed or longer year, fields without separators, a space before the zone, a short
// offset) is left to the pattern.
bool splitPlainIsoDateTime(QStringView text, IsoDateTimeFields &f)
{
    const qsizetype n = text.size();
    // The length test comes first because it guards the indexed reads after it; the test for 19
    // characters below does the same for the time.
    if (n < 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    f.year = digitsAt(text, 0, 4);
    f.month = digitsAt(text, 5, 2);
    f.day = digitsAt(text, 8, 2);
    if (f.year < 0 || f.month < 0 || f.day < 0)
        return false;
    if (n == 10)
        return true;
    if (n < 19 || (text[10] != u'T' && text[10] != u' ') || text[13] != u':' || text[16] != u':')
        return false;
    f.hour = digitsAt(text, 11, 2);
    f.minute = digitsAt(text, 14, 2);
    f.second = digitsAt(text, 17, 2);
    if (f.hour < 0 || f.minute < 0 || f.second < 0)
        return false;
    qsizetype i = 19;
    if (i < n && (text[i] == u'.' || text[i] == u',')) {
        const qsizetype first = ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        if (i == first)
            return false;
        // Milliseconds: the first three digits, padded with zeros.
        int ms = 0;
        // ".5" gives 5, 50, 500, and ".123456" gives 123: further digits are dropped, not rounded.
        for (qsizetype k = 0; k < 3; ++k)
            ms = ms * 10 + (first + k < i ? text[first + k].unicode() - u'0' : 0);
        f.millisecond = ms;
    }
    if (i == n)
        return true;
    if (i + 1 == n && (text[i] == u'Z' || text[i] == u'z')) {
        f.zoned = true;
        return true;
    }
    if (i + 6 == n && (text[i] == u'+' || text[i] == u'-') && text[i + 3] == u':') {
        const int hours = digitsAt(text, i + 1, 2);
        const int minutes = digitsAt(text, i + 4, 2);
        if (hours < 0 || minutes < 0)
            return false;
        f.zoned = true;
        // "+05:30" gives 5 * 3600 + 30 * 60 = 19800 seconds; "-05:30" gives -19800.
        f.offsetSeconds = (hours * 3600 + minutes * 60) * (text[i] == u'-' ? -1 : 1);
        return true;
    }
    return false;
}

} // namespace

std::optional<IsoDateTimeFields> splitIsoDateTime(const QString &text)
{
    IsoDateTimeFields f;
    if (splitPlainIsoDateTime(text, f))
        return f;
    // Also takes compact and shortened forms such as "20260601" or "2026-06-01T10". Group 8 is the
    // whole zone and groups 9 to 11 its sign, hours and minutes, so "Z" fills 8 and leaves 9
    // empty.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The quick reader may have set some fields before it declined, as with the date of
    // "2026-06-01T10:00", so the pattern starts from defaults.
    f = IsoDateTimeFields();
    f.year = m.captured(1).toInt();
    f.month = m.captured(2).toInt();
    f.day = m.captured(3).toInt();
    f.hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    f.minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    f.second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    if (!m.captured(7).isEmpty())
        f.millisecond = QString(m.captured(7) + QStringLiteral("00")).left(3).toInt();
    f.zoned = !m.captured(8).isEmpty();
    if (!m.captured(9).isEmpty()) {
        const int offset = m.captured(10).toInt() * 3600
            + (m.captured(11).isEmpty() ? 0 : m.captured(11).toInt()) * 60;
        f.offsetSeconds = m.captured(9) == QLatin1String("-") ? -offset : offset;
    }
    return f;
}

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    const std::optional<IsoDateTimeFields> f = splitIsoDateTime(text);
    if (!f)
        return std::nullopt;
    // Splitting checks only digits and layout; an impossible date such as 2026-02-30 is refused
    // here, and an hour of 24 by the QTime check.
    const QDate date(f->year, f->month, f->day);
    if (!date.isValid())
        return std::nullopt;
    const QTime time(f->hour, f->minute, f->second, f->millisecond);
    if (!time.isValid())
        return std::nullopt;
    // A text without a zone means the machine's local time; one with a zone comes back in UTC.
    if (!f->zoned) {
        const QDateTime local(date, time, Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    QDateTime utc(date, time, Qt::UTC);
    // The offset is how far the written time is ahead of UTC, so it is subtracted: 10:00+05:30
    // becomes 04:30 UTC.
    if (f->offsetSeconds != 0)
        utc = utc.addSecs(-f->offsetSeconds);
    if (!utc.isValid())
        return std::nullopt;
    return utc;
}

// Gives nothing only for text that does not parse; a JSON null or an absent value raises, like
// other kinds.
std::optional<QDateTime> parseDateOrNull(const QJsonValue &value)
{
    if (!value.isString())
        throw FormatError(QStringLiteral("expected a date text, got ") + jsonKindName(value));
    return parseIsoDateTime(value.toString());
}

QString formatIsoDateTime(const QDateTime &dateTime)
{
    static const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    // Local times carry no suffix and others end in Z, matching how parseIsoDateTime tells the two
    // apart.
    if (dateTime.timeSpec() == Qt::LocalTime)
        return dateTime.toString(format);
    return dateTime.toUTC().toString(format) + QLatin1Char('Z');
}

QString jsonTextForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        if (isJsonInteger(value))
            return QString::number(value.toInteger());
        // Writes the fewest digits that read back as the same double, so 0.1 stays "0.1".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Null and absent values share this text; jsonKindName keeps them apart for messages.
    return QStringLiteral("null");
}

QString jsonKindName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return QStringLiteral("text");
    case QJsonValue::Double:
        return isJsonInteger(value) ? QStringLiteral("whole number")
                                    : QStringLiteral("fractional number");
    case QJsonValue::Bool:
        return QStringLiteral("truth value");
    case QJsonValue::Array:
        return QStringLiteral("list");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("absent");
}

} // namespace navro
