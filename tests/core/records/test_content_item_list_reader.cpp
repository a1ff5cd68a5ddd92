// The list reader that works on the bytes must give exactly what the general reader gives
// (decoded document, then ContentItem::fromJson per element), or leave the document to it.

#include "app/core/records/content_item_list_reader.h"
#include "app/core/records/json_cursor.h"
#include "tests/support/general_list_read.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace navro;

namespace {

// The general reader's list for a document of the shape this reader takes.
std::optional<QList<ContentItem>> generalRead(const QByteArray &document)
{
    // Yields no value when the general reader rejects the document, so callers can tell a
    // rejection from an empty list.
    return navro::test::generalListRead<ContentItem>(document, {"data"});
}

// Puts a member before the list and another after it, so each row also exercises stepping over
// what surrounds the list. Empty items give {"success":true,"data":[],"pagination":{"page":1}}.
QByteArray page(const QByteArray &items)
{
    return "{\"success\":true,\"data\":[" + items + "],\"pagination\":{\"page\":1}}";
}

// Fails the test when the fast reader answers where the general reader fails, or answers
// differently.
void checkAgainstGeneral(const QByteArray &document, bool *taken = nullptr)
{
    const auto fast = ContentItemListReader::read(document, {"data"});
    // Written before the early return below, so the caller learns of a refusal as well as of an
    // answer.
    if (taken)
        *taken = fast.has_value();
    // Declining is an acceptable outcome here: the general reader is then not consulted, and the
    // caller judges from the flag whether declining was right.
    if (!fast)
        return;
    const auto general = generalRead(document);
    // A failed check returns from this helper alone, not from the test that called it. Callers
    // therefore ask QTest::currentTestFailed() before going on.
    QVERIFY2(general.has_value(), document.left(200).constData());
    QVERIFY2(*fast == *general, document.left(200).constData());
}

const QByteArray sample
    = "{\"id\":\"12\",\"title\":\"Caf\\u00e9 \\\"noir\\\"\\n\","
      "\"poster\":\"/public/upload/p.jpg?v=1\",\"cover\":\"c.jpg\","
      "\"first_air_date\":\"2023-01-01\",\"imdb_rating\":\"7.4\",\"overview\":\"x\","
      "\"runtime\":\"95\",\"genres\":\"[\\\"Drama\\\"]\",\"views\":\"40\","
      "\"featured\":\"TRUE\",\"created\":\"2024-05-17\",\"extra\":{\"a\":[1,{}]}}";

} // namespace

// Compares the fast reader with the general one over fixed rows, cut-off documents and random
// items, and checks paths, the remainder and the size count separately. Qt Test runs a slot ending
// in _data first, then calls its partner once per row.
class TestContentItemListReader : public QObject
{
    Q_OBJECT

private slots:
    void matchesGeneralReader_data();
    void matchesGeneralReader();
    void everyTruncationIsLeftToTheGeneralReader();
    void paths();
    void remainder();
    void randomItemsMatchGeneralReader();
    void listSizeHints_data();
    void listSizeHints();
};

void TestContentItemListReader::matchesGeneralReader_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("taken"); // false: left to the general reader

    // Takes just the list's elements and wraps them with page(). Rows whose fault lies outside the
    // elements are added directly with QTest::newRow further down.
    const auto row = [](const char *name, const QByteArray &items, bool taken) {
        QTest::newRow(name) << page(items) << taken;
    };
    // The usual shapes are read on the fast path.
    row("empty list", "", true);
    row("mixed sample", sample, true);
    row("cover only", R"({"id":1,"cover":"c.jpg"})", true);
    row("image as picture", R"({"id":1,"image":"https://x/i.jpg","poster":null})", true);
    row("movie by default", R"({"id":1,"release_date":null})", true);
    row("manga id text and junk",
        R"({"id":1,"manga_id":"5"},{"id":2,"manga_id":"x"},{"id":3,"manga_id":true})", true);
    row("views junk and fraction", R"({"id":1,"views":"x"},{"id":2,"views":2.5})", true);
    row("vote whole, fraction, junk",
        R"({"id":1,"vote_average":7},{"id":2,"vote_average":6.25},{"id":3,"imdb_rating":"n/a"})",
        true);
    row("description", R"({"id":1,"overview":null,"description":"d"})", true);
    row("runtime junk text", R"({"id":1,"runtime":"long"})", true);
    row("genres list and plain text",
        R"({"id":1,"genres":["Drama",null,true]},{"id":2,"genres":"Drama"})", true);
    // The last item's list value is what gets the whole document declined: the next row holds the
    // same first three items without it and is taken. One unsuitable item is enough, as no partial
    // list is returned.
    row("featured forms",
        R"({"id":1,"featured":1},{"id":2,"featured":2},{"id":3,"featured":"1"},{"id":4,"featured":[]})",
        false);
    row("featured scalars",
        R"({"id":1,"featured":1},{"id":2,"featured":2},{"id":3,"featured":"1"})", true);
    // 5.0 and 1e2 are whole in value despite their spelling, so they are taken, whereas an id of
    // 1.5 is declined below.
    row("whole numbers written as fractions", R"({"id":5.0,"runtime":1e2,"views":-0})", true);
    // A double cannot hold 9007199254740993 and would round it to 9007199254740992, so this row
    // shows whether both readers agree where precision matters, for a number and for text.
    row("beyond 2^53", R"({"id":9007199254740993,"views":"9007199254740993"})", true);
    row("utf-8 text", "{\"id\":1,\"title\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC\"}", true);
    row("blanks everywhere", " { \"id\" : 1 ,\n\t\"title\" : \"t\" } ", true);
    // Places values that look alike next to each other, such as ["true"], [true] and [null], or a
    // list and a text spelling that list. A value wrongly carried over from an earlier item would
    // show as a difference.
    row("values repeated from item to item",
        R"({"id":1,"type":"movie","release_date":"2000-01-01","genres":["A","B"]},)"
        R"({"id":2,"type":"movie","release_date":"2000-01-01","genres":["A","B"]},)"
        R"({"id":3,"type":"series","created":"2000-01-01","genres":["A"]},)"
        R"({"id":4,"genres":["true"]},{"id":5,"genres":[true]},{"id":6,"genres":[null]},)"
        R"({"id":7,"genres":"[\"A\",\"B\"]"},{"id":8,"genres":"A"},{"id":9,"genres":["A"]},)"
        R"({"id":10,"poster":"p.jpg","cover":"p.jpg"},{"id":11,"poster":"null","cover":"c.jpg"})",
        true);
    row("unknown members skipped",
        R"({"id":1,"cast":[{"n":"a","r":[1,2.5e3,null,false]}],"meta":{"x":{"y":"\u0041"}}})",
        true);

    // Hostile or unusual input never gives a result of its own.
    row("id junk", R"({"id":"x"})", false);
    row("id fraction", R"({"id":1.5})", false);
    row("no id", R"({"title":"x"})", false);
    row("title number", R"({"id":1,"title":5})", false);
    row("poster number", R"({"id":1,"poster":5})", false);
    row("runtime bool", R"({"id":1,"runtime":true})", false);
    // The good first item does not rescue the list; a bad later element discards what was already
    // read.
    row("element not an object", R"({"id":1},5)", false);
    row("null element", R"(null)", false);
    row("duplicate member", R"({"id":1,"id":2})", false);
    // A null still counts as the member having been seen, so a later real value is a duplicate.
    row("duplicate null member", R"({"id":1,"title":null,"title":"t"})", false);
    // The escape spells "id", yet the key is not matched by its decoded form and the document is
    // left to the general reader.
    row("escaped key", R"({"\u0069d":1})", false);
    // Above the largest double, about 1.8e308; the next row lies below the smallest one, about
    // 4.9e-324.
    row("huge exponent", R"({"id":1,"views":1e400})", false);
    row("tiny exponent", R"({"id":1,"runtime":1e-400})", false);
    // Twenty digits, past the 64-bit maximum of 9223372036854775807.
    row("huge whole", R"({"id":99999999999999999999})", false);
    // Members that are skipped still have their numbers checked; the same holds for the UTF-8 of
    // skipped texts and keys below.
    row("unknown huge number", R"({"id":1,"x":-1e999})", false);
    row("leading zero", R"({"id":012})", false);
    row("plus sign", R"({"id":+1})", false);
    row("bare fraction", R"({"id":.5})", false);
    row("NaN literal", R"({"id":1,"views":NaN})", false);
    row("trailing comma in object", R"({"id":1,})", false);
    row("trailing comma in list", R"({"id":1},)", false);
    row("missing colon", R"({"id" 1})", false);
    row("single quotes", R"({'id':1})", false);
    row("lone surrogate escape", R"({"id":1,"title":"\ud800"})", false);
    row("surrogate pair escape", R"({"id":1,"title":"\ud83c\udfac"})", false);
    row("bad escape", R"({"id":1,"title":"\x41"})", false);
    row("short unicode escape", R"({"id":1,"title":"\u00"})", false);
    // This is not a raw string, so \t puts a real tab byte inside the text, which JSON allows only
    // as an escape.
    row("control character", "{\"id\":1,\"title\":\"a\tb\"}", false);
    // C3 needs a continuation byte from 80 to BF, and 28 is not one. The following rows cover an
    // overlong slash, an encoded surrogate (U+D800), a missing third byte and U+110000.
    row("invalid utf-8", "{\"id\":1,\"title\":\"\xC3\x28\"}", false);
    row("overlong utf-8", "{\"id\":1,\"title\":\"\xC0\xAF\"}", false);
    row("utf-8 surrogate", "{\"id\":1,\"title\":\"\xED\xA0\x80\"}", false);
    row("truncated utf-8", "{\"id\":1,\"title\":\"\xE2\x82\"}", false);
    row("beyond U+10FFFF", "{\"id\":1,\"title\":\"\xF4\x90\x80\x80\"}", false);
    row("invalid utf-8 in a skipped member", "{\"id\":1,\"x\":\"\xFF\"}", false);
    row("invalid utf-8 in a key", "{\"id\":1,\"\xFE\":1}", false);
    // Properly closed, so depth alone is the reason to decline. The next row opens 100000 lists,
    // and the reader must give up without exhausting the stack.
    row("deep nesting", "{\"id\":1,\"x\":" + QByteArray(600, '[') + QByteArray(600, ']') + "}",
        false);
    row("unclosed nesting", "{\"id\":1,\"x\":" + QByteArray(100000, '['), false);

    // The first list would be a valid answer on its own, so the reader has to look past it for a
    // second "data".
    QTest::newRow("data repeated") << QByteArray(R"({"data":[],"data":[{"id":1}]})") << false;
    QTest::newRow("data not a list") << QByteArray(R"({"data":{"id":1}})") << false;
    QTest::newRow("no data") << QByteArray(R"({"items":[]})") << false;
    // The fault comes after a complete document, which means a list that was read successfully is
    // still withheld until the end has been checked.
    QTest::newRow("trailing garbage") << page(R"({"id":1})") + "x" << false;
    QTest::newRow("two documents") << page(R"({"id":1})") + page("") << false;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + page(R"({"id":1})") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // Replaces each colon with a zero byte. The explicit length of 1 keeps that byte, and the
    // reader must not treat it as the end of the input.
    QTest::newRow("nul inside") << page(R"({"id":1})").replace(':', QByteArray(1, '\0')) << false;
}

void TestContentItemListReader::matchesGeneralReader()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, taken);
    bool fastTaken = false;
    checkAgainstGeneral(document, &fastTaken);
    if (QTest::currentTestFailed())
        return;
    // Without this comparison a reader that declined everything would pass, because
    // checkAgainstGeneral accepts a refusal.
    QCOMPARE(fastTaken, taken);
    // The usual shapes are also what the general reader accepts.
    if (taken)
        QVERIFY(generalRead(document).has_value());
}

void TestContentItemListReader::everyTruncationIsLeftToTheGeneralReader()
{
    // Two items let the cuts also fall on the comma between them and inside the second. The whole
    // document is confirmed as readable first, so each refusal below is due to the cut.
    const QByteArray document = page(sample + "," + sample);
    QVERIFY(ContentItemListReader::read(document, {"data"}).has_value());
    // Runs from the empty document to one lacking just its final brace; the full length is left
    // out because it must succeed.
    for (qsizetype length = 0; length < document.size(); ++length) {
        QVERIFY2(!ContentItemListReader::read(document.left(length), {"data"}),
            QByteArray::number(length).constData());
    }
}

void TestContentItemListReader::paths()
{
    const QByteArray lists = R"({"data":{"movies":[{"id":1}],"series":[{"id":2},{"id":3}]}})";
    // Each key in the path goes one object deeper, and the sibling list under "data" must not leak
    // into the result.
    const auto movies = ContentItemListReader::read(lists, {"data", "movies"});
    const auto series = ContentItemListReader::read(lists, {"data", "series"});
    QVERIFY(movies && series);
    QCOMPARE(movies->size(), 1);
    QCOMPARE(series->size(), 2);
    QCOMPARE(series->at(1).id, 3);
    // With no path given, the document itself is the list.
    const auto bare = ContentItemListReader::read(R"([{"id":7}])");
    QVERIFY(bare);
    QCOMPARE(bare->at(0).id, 7);
    // A missing key gives no value rather than an empty list.
    QVERIFY(!ContentItemListReader::read(lists, {"data", "episodes"}));
}

void TestContentItemListReader::remainder()
{
    const QByteArray document = R"({"success":true, "data":{"movies": [ {"id":1} , {"id":2} ] ,
        "pagination":{"total":2}}})";
    QByteArray rest;
    // The remainder is the document with the list's elements taken out: "movies" stays as an empty
    // list and "pagination" survives, so the other members can still be parsed normally.
    const auto items = ContentItemListReader::read(document, {"data", "movies"}, &rest);
    QVERIFY(items);
    QCOMPARE(items->size(), 2);
    // Compared as parsed objects, so blanks and line breaks left in the remainder do not matter.
    QCOMPARE(QJsonDocument::fromJson(rest).object(),
        QJsonDocument::fromJson(R"({"success":true,"data":{"movies":[],"pagination":{"total":2}}})")
            .object());
}

// Random items built from the members the items read and from values of every kind.
void TestContentItemListReader::randomItemsMatchGeneralReader()
{
    const QList<QByteArray> keys = {"id", "manga_id", "title", "title_sub", "self", "image",
        "poster", "cover", "type", "release_date", "first_air_date", "imdb_rating", "vote_average",
        "overview", "description", "runtime", "genres", "views", "featured", "created_at",
        "created", "other"};
    // Includes the 64-bit maximum and the number one above it, plus texts that resemble numbers,
    // booleans, null and lists. Keys and values are paired blindly, so many members get a value of
    // the wrong kind.
    const QList<QByteArray> values = {"null", "true", "false", "0", "1", "-3", "2.5", "1e3",
        "9223372036854775807", "9223372036854775808", "1e308", "\"\"", "\"12\"", "\" 7 \"",
        "\"7.5\"", "\"x\"", "\"TRUE\"", "\"null\"", "\"/a/b.jpg\"", "\"http://h/p.jpg\"",
        "\"[\\\"A\\\",1]\"", "\"\\u00e9\\n\"", "[]", "[\"a\",null]", "[1]", "{}", "{\"a\":[]}"};
    // The fixed seed produces the same documents on each run, so a failure can be repeated.
    QRandomGenerator random(20261216);
    int taken = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray items;
        const int count = 1 + int(random.bounded(3));
        for (int i = 0; i < count; ++i) {
            // Every item starts with a valid id, since lacking one would get the document declined
            // before its other members mattered.
            QByteArray item = "{\"id\":" + QByteArray::number(i);
            const int members = int(random.bounded(8));
            // Listing "id" as used from the start stops a second one being drawn, which would make
            // the item a duplicate-member case.
            QList<QByteArray> used = {"id"};
            for (int m = 0; m < members; ++m) {
                const QByteArray &key = keys[random.bounded(keys.size())];
                // A repeated key is dropped, not redrawn, so an item may end up with fewer members
                // than were drawn.
                if (used.contains(key))
                    continue;
                used.append(key);
                item += ",\"" + key + "\":" + values[random.bounded(values.size())];
            }
            items += (i ? "," : "") + item + "}";
        }
        bool fastTaken = false;
        checkAgainstGeneral(page(items), &fastTaken);
        if (QTest::currentTestFailed())
            return;
        // Counts documents, not items. The check after the loop wants more than 300 of the 3000
        // taken, so the comparison cannot pass by the reader merely declining.
        taken += fastTaken ? 1 : 0;
    }
    // Most random items are plain enough for the fast path.
    QVERIFY2(taken > 300, QByteArray::number(taken).constData());
}

// The quick count a reader sizes its list of records by (nothing is checked; only the count
// matters, and it never exceeds the objects in the list).
void TestContentItemListReader::listSizeHints_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<qsizetype>("count");

    QTest::newRow("empty") << QByteArray("[]") << qsizetype(0);
    QTest::newRow("empty with blanks") << QByteArray(" [ \n\t ] ") << qsizetype(0);
    QTest::newRow("one object") << QByteArray("[{}]") << qsizetype(1);
    QTest::newRow("objects") << QByteArray("[{}, {\"a\":1} ,{}]") << qsizetype(3);
    // Objects must be direct elements to count: the one in [{}] sits inside an inner list, so the
    // result is 0.
    QTest::newRow("no objects") << QByteArray("[1, true, null, \"a\", [], [{}]]") << qsizetype(0);
    QTest::newRow("nested objects")
        << QByteArray(R"([{"a":[{},{}],"b":{"c":{},"d":2}},{"e":[]}])") << qsizetype(2);
    QTest::newRow("brackets in texts")
        << QByteArray(R"([{"t":"a,{b]}"},{"t":"[{,"}])") << qsizetype(2);
    QTest::newRow("escaped quotes")
        << QByteArray(R"([{"t":"say \"{\" and \\"},{"t":"\\\"{"}])") << qsizetype(2);
    // Counting stops at the bracket closing this list, so the three objects under "x" are ignored.
    QTest::newRow("followed by more") << QByteArray(R"([{},{}],"x":[{},{},{}])") << qsizetype(2);
    QTest::newRow("not a list") << QByteArray(R"({"a":{}})") << qsizetype(0);
    // Input that breaks off keeps the count reached so far, here the one object before the open
    // text.
    QTest::newRow("unterminated text") << QByteArray(R"([{},"abc)") << qsizetype(1);
}

void TestContentItemListReader::listSizeHints()
{
    QFETCH(QByteArray, list);
    QFETCH(qsizetype, count);
    JsonCursor cursor(list);
    QCOMPARE(cursor.countListObjectsAhead(), count);
    // Looking ahead does not move the cursor.
    if (list.trimmed().startsWith('['))
        QVERIFY(cursor.enterList());
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestContentItemListReader)
#include "test_content_item_list_reader.moc"
