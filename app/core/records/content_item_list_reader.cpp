/*
 * Reads a list of items straight from the JSON bytes, without a QJsonObject for each item. read
 * passes readJsonList a callback for one item: readItem walks the members with the cursor and
 * stores the known ones in a table of Value indexed by Field, then itemOf applies the item rules
 * to the full table. Input that these steps do not cover throws JsonLeftToDecoder, which leaves it
 * to the general reader, so no error text is made here. SharedValues lives for one call and lets
 * items share repeated texts and genre lists.
 */
#include "app/core/records/content_item_list_reader.h"

#include "app/core/records/json_cursor.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/upload_urls.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <array>

namespace navro {

namespace {

using Unhandled = JsonLeftToDecoder;

// The order must match fieldKeys, because an enumerator indexes both that table and the values of
// an item. FieldCount has to stay last, as it gives the size of both.
enum Field {
    Id,
    MangaId,
    Title,
    TitleSub,
    Self,
    Image,
    Poster,
    Cover,
    Type,
    ReleaseDate,
    FirstAirDate,
    ImdbRating,
    VoteAverage,
    Overview,
    Description,
    Runtime,
    Genres,
    Views,
    Featured,
    CreatedAt,
    Created,
    FieldCount
};

// A key left out here still compiles: the names after it would move up one field and the last
// entry would be an empty view.
constexpr std::array<QByteArrayView, FieldCount> fieldKeys
    = {"id", "manga_id", "title", "title_sub", "self", "image", "poster", "cover", "type",
        "release_date", "first_air_date", "imdb_rating", "vote_average", "overview", "description",
        "runtime", "genres", "views", "featured", "created_at", "created"};

// Gives -1 for a member the item rules do not use; readItem then skips its value.
int fieldOf(QByteArrayView key)
{
    for (int i = 0; i < FieldCount; ++i) {
        if (fieldKeys[size_t(i)] == key)
            return i;
    }
    return -1;
}

// One member value of an item, in the kinds the item rules tell apart.
struct Value
{
    // Tells which member holds the value: truth for Bool, integer for Whole, number for
    // Fractional. Absent is the starting state, and readItem also relies on it to notice a
    // repeated member.
    enum Kind : quint8 { Absent, Null, Bool, Whole, Fractional, Text, List };
    Kind kind = Absent;
    bool truth = false;
    qint64 integer = 0;
    double number = 0;
    QString text;
    QJsonArray list;
    QByteArrayView raw; // the value's bytes in the document (kept for the genres only)

    bool present() const { return kind != Absent && kind != Null; }
};

// The first character picks the kind. Lists are allowed for the genres only, and the call for an
// element passes false, so nesting ends at one level: ["Drama", null] is taken, [["Drama"]]
// throws.
void readValue(JsonCursor &cursor, Value &value, bool listAllowed)
{
    switch (cursor.peek()) {
    case '"':
        if (!cursor.readText(value.text))
            throw Unhandled();
        value.kind = Value::Text;
        return;
    case 't':
    case 'f':
    case 'n': {
        bool isNull = false;
        if (!cursor.readLiteral(value.truth, isNull))
            throw Unhandled();
        value.kind = isNull ? Value::Null : Value::Bool;
        return;
    }
    case '[': {
        // Only lists of texts, truth values and nulls are taken; the rest is rare and left to
        // the general reader.
        if (!listAllowed || !cursor.enterList())
            throw Unhandled();
        bool first = true;
        while (cursor.nextElement(first)) {
            Value element;
            readValue(cursor, element, false);
            switch (element.kind) {
            case Value::Text:
                value.list.append(element.text);
                break;
            case Value::Bool:
                value.list.append(element.truth);
                break;
            case Value::Null:
                value.list.append(QJsonValue(QJsonValue::Null));
                break;
            default:
                throw Unhandled();
            }
        }
        // The loop also ends when the cursor fails, so a list cut short must be told apart from
        // one that was closed.
        if (!cursor.ok())
            throw Unhandled();
        value.kind = Value::List;
        return;
    }
    case '{':
        throw Unhandled();
    default: {
        JsonNumber number;
        if (!cursor.readNumber(number))
            throw Unhandled();
        value.kind = number.whole ? Value::Whole : Value::Fractional;
        value.integer = number.integer;
        value.number = number.fraction;
        return;
    }
    }
}

// A text, or nothing when absent or null; other kinds are errors for the general reader.
std::optional<QString> optText(const Value &value)
{
    if (!value.present())
        return std::nullopt;
    if (value.kind != Value::Text)
        throw Unhandled();
    return value.text;
}

// Other kinds give nothing, which is the rule for manga_id and views. For runtime they are an
// error, so itemOf checks its kind before calling.
std::optional<qint64> wholeOrParsedText(const Value &value)
{
    if (value.kind == Value::Whole)
        return value.integer;
    if (value.kind == Value::Text)
        return parseWholeNumber(value.text);
    return std::nullopt;
}

// vote_average is used only when imdb_rating is absent or null, so a rating of 0 is kept. With
// imdb_rating null and vote_average "7.5" the result is 7.5; a text that is no number gives 0.
double voteAverage(const Value *values)
{
    const Value *v = &values[ImdbRating];
    if (!v->present())
        v = &values[VoteAverage];
    switch (v->kind) {
    case Value::Absent:
    case Value::Null:
        return 0;
    case Value::Whole:
        return static_cast<double>(v->integer);
    case Value::Fractional:
        return v->number;
    case Value::Text:
        return parseNumber(v->text).value_or(0.0);
    default:
        throw Unhandled();
    }
}

// Values that repeat from item to item in a long list (the kind, dates, genre lists) are kept
// once and shared by the items that have them: each field remembers its last few values, which
// is where a catalog page repeats them.
template<typename Key, typename Shared> class RecentValues
{
public:
    // The remembered value under `key`, or `make()` (then remembered in place of the oldest).
    template<typename Make> Shared take(const Key &key, Make &&make)
    {
        // Only filled slots are compared; otherwise an empty key would match a slot that was never
        // used.
        for (size_t i = 0; i < m_count; ++i) {
            if (m_entries[i].first == key)
                return m_entries[i].second;
        }
        // Made before a slot is touched, so an exception from make leaves the remembered values as
        // they were.
        Shared value = make();
        // The slots form a ring. A fifth distinct key replaces the first, after which m_next is 1
        // and m_count stays 4. A hit does not move its entry, so the oldest is the one stored
        // first, not the one unused for longest.
        m_entries[m_next] = {key, value};
        m_next = (m_next + 1) % m_entries.size();
        m_count = std::min(m_count + 1, m_entries.size());
        return value;
    }

private:
    std::array<std::pair<Key, Shared>, 4> m_entries;
    size_t m_next = 0;
    size_t m_count = 0;
};

struct SharedValues
{
    RecentValues<QString, QString> types;
    // Release and creation dates go through the same four slots.
    RecentValues<QString, QString> dates;
    // By the bytes of the value in the document, which outlives the reading.
    RecentValues<QByteArrayView, QJsonArray> genres;

    static std::optional<QString> shared(
        RecentValues<QString, QString> &recent, std::optional<QString> value)
    {
        if (!value)
            return value;
        // Returns the remembered string in place of the equal one just read, so that QString's
        // implicit sharing keeps a single buffer for both.
        return recent.take(*value, [&value] { return *value; });
    }
};

std::optional<QJsonArray> genres(Value &value, SharedValues &shared)
{
    switch (value.kind) {
    case Value::Absent:
    case Value::Null:
        return std::nullopt;
    case Value::List:
        // On a miss the list is moved out of value, so value.list must not be used after this
        // call.
        return shared.genres.take(value.raw, [&value] { return std::move(value.list); });
    case Value::Text:
        // A hit also saves decoding the text again. The raw bytes include the opening quote or
        // bracket, so a text and a list cannot be taken for each other under the same key.
        return shared.genres.take(value.raw, [&value] {
            const QJsonDocument decoded = QJsonDocument::fromJson(value.text.toUtf8());
            if (decoded.isArray())
                return decoded.array();
            return QJsonArray {value.text};
        });
    default:
        throw Unhandled();
    }
}

// No kind is an error here: absent, null and fractional values simply mean not featured.
bool featured(const Value &value)
{
    switch (value.kind) {
    case Value::Bool:
        return value.truth;
    case Value::Whole:
        return value.integer == 1;
    case Value::Text:
        return value.text == QLatin1String("1")
            || value.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

// The same rules as ContentItem::fromJson, on values read from the bytes.
ContentItem itemOf(Value *values, SharedValues &shared)
{
    ContentItem item;
    std::optional<QString> pictureValue = optText(values[Poster]);
    if (!pictureValue)
        pictureValue = optText(values[Image]);
    const QString picture = pictureValue.value_or(QString());
    const QString coverPicture = optText(values[Cover]).value_or(QString());

    // The one field an item cannot do without: a missing or null id, or a text that does not
    // parse, throws, so that the default of 0 does not pass for a real id.
    const Value &id = values[Id];
    if (id.kind == Value::Whole)
        item.id = id.integer;
    else if (id.kind == Value::Text && parseWholeNumber(id.text))
        item.id = *parseWholeNumber(id.text);
    else
        throw Unhandled();
    item.mangaId = wholeOrParsedText(values[MangaId]);
    item.title = optText(values[Title]).value_or(QString());
    item.titleSub = optText(values[TitleSub]);
    item.self = optText(values[Self]).value_or(QString());
    // Each address is made once; the picture and the poster (or the cover) share it.
    if (!picture.isEmpty())
        item.poster = resolveUploadUrl(picture);
    if (!coverPicture.isEmpty())
        item.cover = resolveUploadUrl(coverPicture);
    item.image = item.poster ? *item.poster : item.cover ? *item.cover : QString();
    if (const auto type = optText(values[Type]))
        item.type = shared.types.take(*type, [&type] { return *type; });
    else
        item.type
            = values[FirstAirDate].present() ? QStringLiteral("series") : QStringLiteral("movie");
    item.releaseDate = SharedValues::shared(shared.dates, optText(values[ReleaseDate]));
    if (!item.releaseDate)
        item.releaseDate = SharedValues::shared(shared.dates, optText(values[FirstAirDate]));
    item.voteAverage = voteAverage(values);
    if (const auto overview = optText(values[Overview]))
        item.overview = *overview;
    else
        item.overview = optText(values[Description]).value_or(QString());
    const Value &runtime = values[Runtime];
    // wholeOrParsedText would silently turn a wrong kind into nothing, while intOrParsedText in
    // content_item.cpp treats it as an error.
    if (runtime.present() && runtime.kind != Value::Whole && runtime.kind != Value::Text)
        throw Unhandled();
    item.runtime = wholeOrParsedText(runtime);
    item.genres = genres(values[Genres], shared);
    // Views given as the text "50" count as 50, and 50 * 0.15 = 7.5 then gives 7 likes.
    item.viewCount = wholeOrParsedText(values[Views]).value_or(0);
    item.likeCount = ContentItem::likesForViews(item.viewCount);
    item.featured = featured(values[Featured]);
    item.createdAt = SharedValues::shared(shared.dates, optText(values[CreatedAt]));
    if (!item.createdAt)
        item.createdAt = SharedValues::shared(shared.dates, optText(values[Created]));
    return item;
}

ContentItem readItem(JsonCursor &cursor, SharedValues &shared)
{
    if (cursor.peek() != '{' || !cursor.enterObject())
        throw Unhandled();
    // Filled completely before itemOf runs, so the fallbacks do not depend on the order of the
    // members: an image that comes before the poster still loses to it.
    Value values[FieldCount];
    bool first = true;
    QByteArrayView key;
    while (cursor.nextMember(first, key)) {
        const int field = fieldOf(key);
        if (field < 0) {
            // The value of an unknown member has to be consumed too, or the cursor would not stand
            // at the next member.
            if (!cursor.skipValue())
                throw Unhandled();
            continue;
        }
        // A repeated member: which one counts is the general decoder's rule.
        if (values[field].kind != Value::Absent)
            throw Unhandled();
        // Taken before the value is read, so that raw can span all of its bytes up to the cursor's
        // new place without a copy.
        const char *const start = cursor.position();
        readValue(cursor, values[field], field == Genres);
        if (field == Genres)
            values[field].raw = QByteArrayView(start, cursor.position() - start);
    }
    // nextMember also stops on malformed input; without this check a half-read object would become
    // an item.
    if (!cursor.ok())
        throw Unhandled();
    return itemOf(values, shared);
}

} // namespace

std::optional<QList<ContentItem>> ContentItemListReader::read(
    QByteArrayView document, std::initializer_list<QByteArrayView> path, QByteArray *remainder)
{
    // Declared outside the callback so that it spans all items of the call. Its genre keys point
    // into document, so it must not be kept for a later one.
    SharedValues shared;
    return readJsonList<ContentItem>(document, path, remainder,
        [&shared](JsonCursor &cursor) { return readItem(cursor, shared); });
}

} // namespace navro
