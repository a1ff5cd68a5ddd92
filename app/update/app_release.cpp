/*
 * Converts releases between JSON and AppRelease, lenient with numbers but strict with texts.
 * Decoding loses whether a number was written as 17 or 17.0, so a small scanner walks the raw text
 * to find the real ones. A caller who needs that distinction runs realNumberMembers on the text
 * first and passes the set to fromJson along with the decoded object. The scanner follows only the
 * structure it needs and does not replace the decoder's validation.
 */
#include "app/update/app_release.h"

#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace navro {

namespace {

// A whole number of the release: a JSON whole number as it is; otherwise the value's text form
// parsed, which fails (0) for real numbers ("17.0"), booleans and null.
qint64 readWhole(const QJsonObject &json, const QString &key, const QSet<QString> &realMembers)
{
    const QJsonValue value = json.value(key);
    if (value.isDouble()) {
        // The decoded value of 17.0 looks whole, so only the set of names can reject it; 17.5 is
        // rejected even with an empty set.
        if (realMembers.contains(key) || !isJsonInteger(value))
            return 0;
        return value.toInteger();
    }
    if (value.isString())
        return parseWholeNumber(value.toString()).value_or(0);
    return 0;
}

QString readText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    // The exception passes through fromJson to its caller, so one text of the wrong kind rejects
    // the whole release.
    if (!value.isString())
        throw FormatError(QStringLiteral("%1 is a %2, not a text").arg(key, jsonKindName(value)));
    return value.toString();
}

bool readCritical(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    // Unlike the whole numbers, this ignores how the number was written: 1 and 1.0 both count. As
    // a text only "1" does, not "true".
    if (value.isDouble())
        return value.toDouble() == 1.0;
    return value.isString() && value.toString() == QLatin1String("1");
}

// Walks a JSON text far enough to tell how each member's value is written.
class JsonScanner
{
public:
    explicit JsonScanner(const QByteArray &text)
        : m_text(text)
    { }

    // Reads an object at the current position, reporting each member to `onMember`, which reads
    // the member's value (or calls skipValue).
    template<typename OnMember> bool object(OnMember onMember)
    {
        // The callback must consume exactly the member's value, because a comma or the closing
        // brace is expected right after it. A trailing comma fails, since a key must follow. After
        // a failure the position stays where the scan stopped.
        blanks();
        if (!take('{'))
            return false;
        blanks();
        if (take('}'))
            return true;
        for (;;) {
            QString key;
            blanks();
            if (!string(&key))
                return false;
            blanks();
            if (!take(':'))
                return false;
            blanks();
            if (!onMember(key))
                return false;
            blanks();
            if (take('}'))
                return true;
            if (!take(','))
                return false;
        }
    }

    // Skips one value; `real` tells whether it was a number written with a fraction or exponent.
    bool skipValue(bool *real = nullptr)
    {
        // Reset first, so the caller reads false for texts, objects, arrays and literals.
        if (real)
            *real = false;
        blanks();
        if (m_pos >= m_text.size())
            return false;
        const char c = m_text.at(m_pos);
        if (c == '"')
            return string(nullptr);
        // Nested values are skipped without passing `real` on, so a fraction deeper down is not
        // reported: in {"a":{"b":1.5}} the member a is not real.
        if (c == '{')
            return object([this](const QString &) { return skipValue(); });
        if (c == '[') {
            ++m_pos;
            blanks();
            if (take(']'))
                return true;
            for (;;) {
                if (!skipValue())
                    return false;
                blanks();
                if (take(']'))
                    return true;
                if (!take(','))
                    return false;
            }
        }
        // Only the written form matters: 17 and -3 are whole, 17.0 and 1e3 are real although their
        // values are whole.
        if (c == '-' || (c >= '0' && c <= '9')) {
            bool fractional = false;
            while (m_pos < m_text.size()) {
                const char d = m_text.at(m_pos);
                if (d == '.' || d == 'e' || d == 'E')
                    fractional = true;
                else if (!(d == '-' || d == '+' || (d >= '0' && d <= '9')))
                    break;
                ++m_pos;
            }
            if (real)
                *real = fractional;
            return true;
        }
        // Passes true, false and null by their lower-case letters, without checking the spelling.
        while (m_pos < m_text.size() && m_text.at(m_pos) >= 'a' && m_text.at(m_pos) <= 'z')
            ++m_pos;
        return true;
    }

    bool atObject()
    {
        // Moves past blanks but leaves the brace in place for object() to take.
        blanks();
        return m_pos < m_text.size() && m_text.at(m_pos) == '{';
    }

private:
    void blanks()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text.at(m_pos);
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_pos;
        }
    }

    bool take(char c)
    {
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool string(QString *out)
    {
        if (!take('"'))
            return false;
        // Points just after the opening quote.
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text.at(m_pos++);
            if (c == '\\') {
                ++m_pos;
            } else if (c == '"') {
                if (out) {
                    // The decoder reads the escapes.
                    const QByteArray quoted = '[' + m_text.mid(start - 1, m_pos - start + 1) + ']';
                    *out = QJsonDocument::fromJson(quoted).array().at(0).toString();
                }
                return true;
            }
        }
        return false;
    }

    // Held by reference, so the text must outlive the scanner.
    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

} // namespace

AppRelease AppRelease::fromJson(const QJsonValue &json, const QSet<QString> &realMembers)
{
    if (!json.isObject())
        throw FormatError(
            QStringLiteral("a release is an object, not a %1").arg(jsonKindName(json)));
    const QJsonObject object = json.toObject();
    AppRelease release;
    release.id = readWhole(object, QStringLiteral("id"), realMembers);
    release.versionName = readText(object, QStringLiteral("version_name"));
    release.versionCode = readWhole(object, QStringLiteral("version_code"), realMembers);
    release.fileSize = readWhole(object, QStringLiteral("file_size"), realMembers);
    release.changelog = readText(object, QStringLiteral("changelog"));
    release.isCritical = readCritical(object.value(QLatin1String("is_critical")));
    const QJsonValue url = object.value(QLatin1String("download_url"));
    // Another kind of value does not raise the error of readText here; its text form is used.
    QString address = url.isUndefined() || url.isNull() ? QString() : jsonTextForm(url);
    // Backticks go before the trimming, so blanks just inside them are trimmed as well.
    address.remove(QLatin1Char('`'));
    release.downloadUrl = address.trimmed();
    release.fileHash = readText(object, QStringLiteral("file_hash"));
    return release;
}

QJsonObject AppRelease::toJson() const
{
    return QJsonObject {
        {QStringLiteral("id"), id},
        {QStringLiteral("version_name"), versionName},
        {QStringLiteral("version_code"), versionCode},
        {QStringLiteral("file_size"), fileSize},
        {QStringLiteral("changelog"), changelog},
        {QStringLiteral("is_critical"), isCritical},
        {QStringLiteral("download_url"), downloadUrl},
        {QStringLiteral("file_hash"), fileHash},
    };
}

QByteArray AppRelease::toJsonText() const
{
    // Written key by key so the stored text keeps the table's order (QJsonObject sorts its keys).
    const QJsonObject json = toJson();
    QByteArray text("{");
    // Must name the same keys as toJson: a key added only there would be missing from the stored
    // text.
    const char *keys[] = {"id", "version_name", "version_code", "file_size", "changelog",
        "is_critical", "download_url", "file_hash"};
    bool first = true;
    for (const char *key : keys) {
        if (!first)
            text += ',';
        first = false;
        // Each pair is encoded as an object of its own and loses its outer braces, {"id":5}
        // becoming "id":5, so the quoting and escaping are left to Qt.
        const QByteArray pair
            = QJsonDocument(QJsonObject {{QLatin1String(key), json.value(QLatin1String(key))}})
                  .toJson(QJsonDocument::Compact);
        text += pair.mid(1, pair.size() - 2);
    }
    return text + '}';
}

QSet<QString> realNumberMembers(const QByteArray &json, const QString &objectKey)
{
    QSet<QString> found;
    JsonScanner scanner(json);
    // Used for the top-level object and the nested one alike; returning false stops the scan.
    auto collect = [&scanner, &found](const QString &key) {
        bool real = false;
        if (!scanner.skipValue(&real))
            return false;
        if (real)
            found.insert(key);
        return true;
    };
    if (objectKey.isEmpty()) {
        if (!scanner.object(collect))
            return {};
        return found;
    }
    // For {"code":1,"data":{"id":17.0}} and the key data, code is skipped and the result holds id.
    // Without such a member the set stays empty.
    const bool ok = scanner.object([&](const QString &key) {
        if (key == objectKey && scanner.atObject()) {
            found.clear(); // the last member of that name is the one the decoder keeps
            return scanner.object(collect);
        }
        return scanner.skipValue();
    });
    // A scan that fails late discards what it had already found, so callers never get a partial
    // set.
    return ok ? found : QSet<QString>();
}

} // namespace navro
