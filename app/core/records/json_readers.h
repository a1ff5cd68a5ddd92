#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <optional>

namespace navro {

// Tolerant readers of decoded JSON values, shared by the records and the services.
//
// A JSON number is a "whole number" when the decoder holds it as an integer (an integral value
// within 64 bits; the decoder keeps such values exact) and "fractional" otherwise.

bool isJsonInteger(const QJsonValue &value);

// A text that is a whole number in decimal: optional sign, digits, surrounding blanks allowed.
std::optional<qint64> parseWholeNumber(QStringView text);
// A text that is a number (decimal or exponent form, surrounding blanks allowed).
std::optional<double> parseNumber(QStringView text);

// nothing for null; the value of a whole number; the truncated value of a fractional number; the
// parsed value of a text that is a whole number (nothing otherwise); nothing for any other kind.
std::optional<qint64> jsonToIntOrNull(const QJsonValue &value);
// the value of a whole number; the parsed value of a text that is a whole number, else 0; the
// truncated value of a fractional number; 0 for anything else, null included.
qint64 jsonToInt(const QJsonValue &value);
// the value of a number; the parsed value of a text that is a number, else 0; 0 for anything else.
double jsonToDouble(const QJsonValue &value);

// The fields of an ISO-8601 date and time text as written (not checked as a calendar date): a
// year of four to six digits with an optional sign, "-" between date fields optional; "T" or a
// space before the time; ":" between time fields optional; fractions of a second (milliseconds
// kept); after a time, "Z" or an offset ("+05:30", "-0800", "+05"), a space before it allowed.
// Absent time fields are 0. Nothing when the text does not have that form.
struct IsoDateTimeFields
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool zoned = false; // "Z" or an offset
    int offsetSeconds = 0; // east of UTC
};
std::optional<IsoDateTimeFields> splitIsoDateTime(const QString &text);

// An ISO-8601 date and time (date only; "T" or a space before the time; fractions of a second;
// "Z" or an offset, which give UTC; without a zone the time is local). Nothing when the text is
// not a valid date.
std::optional<QDateTime> parseIsoDateTime(const QString &text);
// parseIsoDateTime of a JSON text. Only the parse failure is absorbed: a value that is not a text
// raises FormatError.
std::optional<QDateTime> parseDateOrNull(const QJsonValue &value);
// ISO-8601 text with milliseconds; a trailing "Z" only for UTC (other zones are converted to UTC,
// local times carry no suffix).
QString formatIsoDateTime(const QDateTime &dateTime);

// The text form of a value: a text itself, numbers in their shortest form, "true"/"false",
// "null", lists and objects as compact JSON.
QString jsonTextForm(const QJsonValue &value);
// A short name of the value's kind for error messages ("text", "number", "list" ...).
QString jsonKindName(const QJsonValue &value);

} // namespace navro
