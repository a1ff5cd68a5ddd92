// The shared pieces of the title details pages: the texts derived from the records, the share
// and details sheets, the credits block and dialogs, the comments panel.

#include "app/catalog/comments_panel.h"
#include "app/catalog/credit_tile.h"
#include "app/catalog/credits_dialog.h"
#include "app/catalog/credits_section.h"
#include "app/catalog/details_icon_button.h"
#include "app/catalog/json_member_order.h"
#include "app/catalog/title_details_rules.h"
#include "app/catalog/title_details_services.h"
#include "app/catalog/title_details_sheet.h"
#include "app/catalog/title_modal.h"
#include "app/catalog/title_share_sheet.h"
#include "app/catalog/wrap_layout.h"
#include "app/ui/navigator.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/test_waits.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QTest>

using namespace navro;

// Checks the rules that turn title records into display text, and then the sheets, dialogs and
// panels that show such text. Slots ending in _data fill a table, and Qt Test runs the slot of the
// same base name once per row, reading the columns with QFETCH. Small JSON literals stand for the
// service's records. Tests that open a modal build a Window first, hold the modal in a QPointer
// and wait for that pointer to turn null, which proves the modal was deleted and not just hidden.
// Toasts and the details services are global state, so cleanup resets both between runs.
Q_DECLARE_METATYPE(QJsonValue)
Q_DECLARE_METATYPE(QList<navro::JsonMemberOrder::Step>)

namespace {

// Text that does not parse, or whose root is not an object, gives an empty object. A typo in a
// literal therefore shows up as a record without members, not as a parse error.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Reads a single JSON value of any type. Text needs its own inner quotes to arrive as a JSON
// string: 2500 is a number, "2500" in quotes is text.
QJsonValue value(const char *json)
{
    // A JSON document holds an object or an array at its root, so the bare value is wrapped in a
    // list and taken out again: 999 is parsed as [999].
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().first();
}

// These credits carry a name and a character but no job or department. creditsViewAll relies on
// that when it passes them as crew: with nothing to name a job, the crew label falls back to
// "Director".
QList<QJsonObject> someCredits(int count)
{
    QList<QJsonObject> list;
    for (int i = 0; i < count; ++i)
        list.append({{QStringLiteral("name"), QStringLiteral("Person %1").arg(i)},
            {QStringLiteral("character"), QStringLiteral("Role %1").arg(i)}});
    return list;
}

// A window with a navigator and one page, as a details page sits in the application.
struct Window
{
    QWidget window;
    ui::Navigator *navigator;
    // Null until the route's builder runs. The tests use it straight after constructing a Window,
    // so they rely on the push below having built the page by then.
    QWidget *page = nullptr;

    Window()
    {
        window.resize(1280, 820);
        navigator = new ui::Navigator(&window);
        // The window has no layout, so nothing else gives the navigator its size.
        navigator->resize(window.size());
        // The builder captures this and writes to the page member, so a Window has to stay where
        // it was constructed; a copy would leave the builder pointing at the first object.
        auto *route = new ui::Route([this](QWidget *parent) {
            page = new QWidget(parent);
            return page;
        });
        (void)navigator->push(route, false);
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "window shown");
    }
};

// Gives one text per matching label, so a caller can check the number of labels as well as what
// they say. No match gives an empty list.
QStringList labelsOf(QWidget *w, const QString &objectName)
{
    QStringList texts;
    for (const QLabel *label : w->findChildren<QLabel *>(objectName))
        texts.append(label->text());
    return texts;
}

} // namespace

// The runs share one process, and with it the clipboard, the toast service and the details
// services. A test that changes one of these must not leave a later one depending on it.
class TestDetailsPieces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture = std::make_unique<test::ScreenFixture>(); }
    // Qt Test calls this after every test function and every table row, also when a check failed
    // and the function returned early.
    void cleanup()
    {
        // shareSheetCopies waits for a current banner. One left over from the row before would end
        // that wait too soon, with the wrong message.
        ui::ToastService::resetForTests();
        // commentsPanel installs a callback that refers to one of its local variables. Putting
        // empty services back keeps a later test from calling it once that variable is gone.
        setTitleDetailsServices({});
    }

    // The details pages' action row: controls of different heights (PLAY NOW, the icon buttons
    // with their badge room, the reactions) line up on the line's middle, also after a wrap.
    void actionRowLinesUpOnItsMiddle()
    {
        QWidget row;
        auto *wrap = new WrapLayout(&row, 10);
        const auto fixed = [&row](int w, int h) {
            auto *widget = new QWidget(&row);
            widget->setFixedSize(w, h);
            return widget;
        };
        QWidget *play = fixed(150, 46);
        auto *bookmark = new DetailsIconButton(QStringLiteral("bookmark"), "Bookmark", {}, &row);
        QWidget *reactions = fixed(120, 24);
        // The widths force the wrap. 150 + 120 + 400 is already past the row's 460, so this widget
        // starts a new line; 400 + 44 = 444 leaves 16 pixels for the gap, so the last square still
        // fits beside it.
        QWidget *wide = fixed(400, 30);
        QWidget *icon = fixed(44, 44);
        for (QWidget *w : {play, static_cast<QWidget *>(bookmark), reactions, wide, icon})
            wrap->addWidget(w);
        // The first three on one line; the wide one and the last square on the next.
        const int width = 460;
        // The height comes from the layout itself, so the row is just as tall as its wrapped lines
        // need.
        row.resize(width, wrap->heightForWidth(width));
        // The row is never shown, so the layout has to be run by hand before positions are read.
        wrap->activate();
        // The part is given in the widget's own coordinates and its centre is mapped into the row,
        // which makes widgets of different heights and offsets comparable.
        const auto middle
            = [&row](QWidget *w, QRect part) { return w->mapTo(&row, part.center()).y(); };
        const int line = middle(play, play->rect());
        // The square is measured, not the whole widget, because the badge room would shift the
        // centre. One pixel of tolerance covers the rounding of centres to whole pixels.
        QVERIFY(qAbs(middle(bookmark, bookmark->squareRect()) - line) <= 1);
        QVERIFY(qAbs(middle(reactions, reactions->rect()) - line) <= 1);
        // The second line: its own middle.
        QVERIFY(wide->y() > play->geometry().bottom());
        // This can be exact as both heights are even. The 30 high widget sits (44 - 30) / 2 = 7
        // lower, so its centre is at 7 + 14 = 21, the same as the centre of the 44 high square.
        QCOMPARE(middle(icon, icon->rect()), middle(wide, wide->rect()));
    }

    // The tables's edge is where rounding to one decimal would spill over into the next unit;
    // input that is not a number counts as 0.
    void compactCount_data()
    {
        QTest::addColumn<QJsonValue>("views");
        QTest::addColumn<QString>("text");
        QTest::newRow("999") << value("999") << QStringLiteral("999");
        QTest::newRow("1000") << value("1000") << QStringLiteral("1.0K");
        QTest::newRow("999999 reads as millions") << value("999999") << QStringLiteral("1.0M");
        // 999949 / 1000 = 999.949 rounds to 999.9. One view more gives 999.950, which would round
        // to 1000.0, so the unit changes at 999950 and not at a million.
        QTest::newRow("999949 stays thousands") << value("999949") << QStringLiteral("999.9K");
        QTest::newRow("999950 would round to 1000.0K") << value("999950") << QStringLiteral("1.0M");
        QTest::newRow("million") << value("1000000") << QStringLiteral("1.0M");
        QTest::newRow("numeric text") << value("\"2500\"") << QStringLiteral("2.5K");
        QTest::newRow("text that is no number") << value("\"many\"") << QStringLiteral("0");
        QTest::newRow("null") << value("null") << QStringLiteral("0");
    }
    void compactCount()
    {
        QFETCH(QJsonValue, views);
        QFETCH(QString, text);
        QCOMPARE(TitleDetailsRules::formatCompactCount(views), text);
    }

    // The year is the text before the first dash, whether or not it is a date: "2020-xx" gives
    // "2020" and "soon" stays whole. The details row is stricter and says "Unknown" for text that
    // does not read as a date.
    void releaseTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("date");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("row");
        QTest::newRow("date") << std::optional<QString>(QStringLiteral("2019-07-04"))
                              << QStringLiteral("2019") << QStringLiteral("Movie • 2019")
                              << QStringLiteral("2019");
        QTest::newRow("no date text")
            << std::optional<QString>(QStringLiteral("soon")) << QStringLiteral("soon")
            << QStringLiteral("Movie • soon") << QStringLiteral("Unknown");
        QTest::newRow("dashed text")
            << std::optional<QString>(QStringLiteral("2020-xx")) << QStringLiteral("2020")
            << QStringLiteral("Movie • 2020") << QStringLiteral("Unknown");
        // Without a date the subtitle also loses its separator. The empty last column means that
        // no "Release Date" row is expected.
        QTest::newRow("none") << std::optional<QString>() << QString() << QStringLiteral("Movie")
                              << QString();
    }
    void releaseTexts()
    {
        QFETCH(std::optional<QString>, date);
        QFETCH(QString, year);
        QFETCH(QString, subtitle);
        QFETCH(QString, row);
        QCOMPARE(TitleDetailsRules::releaseYear(date), year);
        QCOMPARE(TitleDetailsRules::subtitle(QStringLiteral("Movie"), date), subtitle);
        ContentItem movie;
        movie.releaseDate = date;
        const auto rows = TitleDetailsRules::movieRows(movie, std::nullopt);
        // The first row is read without a check, so movieRows must return at least one row even
        // for a movie without a date. A first row with another label counts as a missing release
        // date.
        QCOMPARE(
            rows.first().label == QLatin1String("Release Date") ? rows.first().value : QString(),
            row);
    }

    void shareText()
    {
        // An empty description keeps its place: the two line breaks before it and the two after it
        // meet, which makes four in a row.
        QCOMPARE(TitleDetailsRules::shareText(QStringLiteral("T"), {}, QStringLiteral("L")),
            QStringLiteral("T\n\n\n\nWatch now: L"));
        // Just the scheme and the path are pinned, so the host can change without touching this
        // test.
        QVERIFY(TitleDetailsRules::contentPageUrl(12).endsWith(QLatin1String("/anime/12")));
        QVERIFY(TitleDetailsRules::contentPageUrl(12).startsWith(QLatin1String("https://")));
    }

    // creditRole and crewLabel answer different questions. The role repeats what the record says,
    // with "Actor" as its fallback, while the label is a fixed word whose fallback is "Director".
    void credits_data()
    {
        QTest::addColumn<QJsonObject>("credit");
        QTest::addColumn<bool>("crew");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("crewLabel");
        QTest::newRow("director") << obj(R"({"name":"A","job":"Director"})") << true
                                  << QStringLiteral("A") << QStringLiteral("Director")
                                  << QStringLiteral("Director");
        // The job is matched without regard to case. The role keeps the record's spelling, the
        // label does not.
        QTest::newRow("producer any case")
            << obj(R"({"name":"B","job":"PRODUCER"})") << true << QStringLiteral("B")
            << QStringLiteral("PRODUCER") << QStringLiteral("Producer");
        // A department alone is enough to count as crew, but it is not a role, so creditRole still
        // falls back to "Actor" here.
        QTest::newRow("directing department")
            << obj(R"({"name":"C","department":"Directing"})") << true << QStringLiteral("C")
            << QStringLiteral("Actor") << QStringLiteral("Director");
        // original_name stands in when there is no name. The crew label reads "Director" even for
        // this actor, so it means something only once isCrew has said yes.
        QTest::newRow("actor with character")
            << obj(R"({"original_name":"D","character":"Hero"})") << false << QStringLiteral("D")
            << QStringLiteral("Hero") << QStringLiteral("Director");
        QTest::newRow("role key") << obj(R"({"name":"E","role":"Voice"})") << false
                                  << QStringLiteral("E") << QStringLiteral("Voice")
                                  << QStringLiteral("Director");
        QTest::newRow("nothing") << obj("{}") << false << QStringLiteral("Unknown")
                                 << QStringLiteral("Actor") << QStringLiteral("Director");
    }
    void credits()
    {
        QFETCH(QJsonObject, credit);
        QFETCH(bool, crew);
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(QString, crewLabel);
        QCOMPARE(TitleDetailsRules::isCrew(credit), crew);
        QCOMPARE(TitleDetailsRules::creditName(credit), name);
        QCOMPARE(TitleDetailsRules::creditRole(credit), role);
        QCOMPARE(TitleDetailsRules::crewLabel(credit), crewLabel);
    }

    void pictureUrls()
    {
        // The base ends in a slash and the expected address has a single one before "t", so
        // joining must not double it.
        TitleDetailsRules::setPosterImageBase(QStringLiteral("https://img.navro.test/"));
        QCOMPARE(TitleDetailsRules::creditPictureUrl(QStringLiteral("/p.jpg")),
            QStringLiteral("https://img.navro.test/t/p/w200/p.jpg"));
        // A full address passes through unchanged, with plain http too; the base and the size
        // folder are added to bare paths.
        QCOMPARE(TitleDetailsRules::creditPictureUrl(QStringLiteral("http://x/p.jpg")),
            QStringLiteral("http://x/p.jpg"));
        QCOMPARE(TitleDetailsRules::creditPictureUrl({}), QString());
        // When a record has both members, the image wins over the avatar.
        QCOMPARE(TitleDetailsRules::creditPicture(obj(R"({"avatar":"a","image":"i"})")),
            QStringLiteral("i"));
        QVERIFY(episodeStillUrl(QStringLiteral("/s.jpg")).endsWith("/s.jpg"));
        QVERIFY(episodeStillUrl(QStringLiteral("/s.jpg")).startsWith("https://"));
        QCOMPARE(
            episodeStillUrl(QStringLiteral("https://x/s.jpg")), QStringLiteral("https://x/s.jpg"));
        QCOMPARE(episodeStillUrl(std::nullopt), QString());
    }

    // A numeric total beats the length of the list, since the list may be one page of many: 37
    // with a single comment present. A total sent as text is ignored, so two comments with a total
    // of "9" count as 2.
    void commentCount_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("count");
        QTest::newRow("total wins") << obj(R"({"comments":[{}],"pagination":{"total":37}})") << 37;
        QTest::newRow("no pagination") << obj(R"({"comments":[{}]})") << 1;
        QTest::newRow("nothing") << obj("{}") << 0;
        QTest::newRow("text total")
            << obj(R"({"comments":[{},{}],"pagination":{"total":"9"}})") << 2;
    }
    void commentCount()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, count);
        QCOMPARE(TitleDetailsRules::commentCount(answer), count);
    }

    void additionalRows()
    {
        const auto rows = TitleDetailsRules::additionalRows(
            obj(R"({"release_date":"2019","imdbID":"tt1","empty":"","zero":0,"none":null,)"
                R"("two__words":"x"})"));
        // Each underscore becomes a space, so a double one leaves two, and letters after a word's
        // first turn small: imdbID reads "Imdbid". Empty text and null make no row, but the number
        // 0 does.
        QList<TitleDetailRow> expected {{QStringLiteral("Imdbid"), QStringLiteral("tt1")},
            {QStringLiteral("Release Date"), QStringLiteral("2019")},
            {QStringLiteral("Two  Words"), QStringLiteral("x")},
            {QStringLiteral("Zero"), QStringLiteral("0")}};
        // QJsonObject keeps its members sorted by key.
        QCOMPARE(rows, expected);

        // In the service's order when the document's order is known; members it does not list
        // follow.
        const QByteArray text = R"({"release_date":"2019","imdbID":"tt1","empty":"","zero":0,)"
                                R"("two__words":"x"})";
        // The order has to come from the raw bytes, because the parsed object has already lost it.
        const QStringList order = JsonMemberOrder::keysAt(text, {});
        // Empty members are listed here as well; leaving them out is the job of additionalRows.
        QCOMPARE(order, (QStringList {"release_date", "imdbID", "empty", "zero", "two__words"}));
        QList<TitleDetailRow> inOrder {{QStringLiteral("Release Date"), QStringLiteral("2019")},
            {QStringLiteral("Imdbid"), QStringLiteral("tt1")},
            {QStringLiteral("Zero"), QStringLiteral("0")},
            {QStringLiteral("Two  Words"), QStringLiteral("x")}};
        QCOMPARE(TitleDetailsRules::additionalRows(QJsonDocument::fromJson(text).object(), order),
            inOrder);
        // "zero" moves to the front and "gone" makes no row because the record has no such member.
        // The unlisted members follow sorted by key: imdbID, release_date, two__words.
        QCOMPARE(TitleDetailsRules::additionalRows(QJsonDocument::fromJson(text).object(),
                     {QStringLiteral("zero"), QStringLiteral("gone")}),
            (QList<TitleDetailRow> {inOrder[2], inOrder[1], inOrder[0], inOrder[3]}));
    }

    // A path step is a member name or a list index, and the answer is the keys of the object the
    // path ends at. A path that leads nowhere, or to something other than an object, gives an
    // empty list.
    void memberOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<JsonMemberOrder::Step>>("path");
        QTest::addColumn<QStringList>("keys");
        using Steps = QList<JsonMemberOrder::Step>;
        QTest::newRow("the root") << QByteArray(R"({"b":1,"a":{"z":1},"c":[1]})") << Steps {}
                                  << QStringList {"b", "a", "c"};
        QTest::newRow("a member") << QByteArray(R"({"b":1,"a":{"z":1,"y":{"q":2}}})")
                                  << Steps {QStringLiteral("a")} << QStringList {"z", "y"};
        // The walk has to pass over the first list element and the nested list in "m" before it
        // reaches "d". The keys w, v are out of alphabetical order, which shows that nothing
        // sorted them.
        QTest::newRow("through a list")
            << QByteArray(R"({"data":[{"x":1},{"m":[1,{"k":2}],"d":{"w":0,"v":0}}]})")
            << Steps {QStringLiteral("data"), 1, QStringLiteral("d")} << QStringList {"w", "v"};
        // A repeated key keeps the place where it was first seen.
        QTest::newRow("a repeated key once")
            << QByteArray(R"({"k":1,"j":2,"k":3})") << Steps {} << QStringList {"k", "j"};
        QTest::newRow("no such member")
            << QByteArray(R"({"a":{"z":1}})") << Steps {QStringLiteral("b")} << QStringList {};
        QTest::newRow("not an object")
            << QByteArray(R"({"a":[1,2]})") << Steps {QStringLiteral("a")} << QStringList {};
        QTest::newRow("an index past the end")
            << QByteArray(R"([{"a":1}])") << Steps {3} << QStringList {};
        // The escape spells the letter b, so the raw key differs from the parsed name "ab". The
        // whole object then gets no order, the plain key "c" included.
        QTest::newRow("an escaped key: no order")
            << QByteArray(R"({"a\u0062":1,"c":2})") << Steps {} << QStringList {};
        QTest::newRow("not JSON") << QByteArray("{\"a\":") << Steps {} << QStringList {};
    }
    void memberOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<JsonMemberOrder::Step>, path);
        QFETCH(QStringList, keys);
        QCOMPARE(JsonMemberOrder::keysAt(json, path), keys);
    }

    void withoutTitle()
    {
        QList<ContentItem> items;
        for (int id = 1; id <= 12; ++id) {
            ContentItem item;
            item.id = id;
            items.append(item);
        }
        // The last argument is the most titles to keep. Removing id 5 leaves 11 of 12, which is
        // under the limit.
        const auto kept = TitleDetailsRules::withoutTitle(items, 5, 12);
        QCOMPARE(kept.size(), 11);
        for (const ContentItem &item : kept)
            QVERIFY(item.id != 5);
        // The title is removed before the list is cut. Cutting to the first six and then removing
        // id 5 would leave five.
        QCOMPARE(TitleDetailsRules::withoutTitle(items, 5, 6).size(), 6);
    }

    void detailsSheetSections_data()
    {
        QTest::addColumn<QString>("overview");
        QTest::addColumn<QStringList>("genres");
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<bool>("withExtra");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("bare") << QStringLiteral("   ") << QStringList() << false << false
                              << QStringList {QStringLiteral("Overview")};
        QTest::newRow("everything")
            << QStringLiteral("A story.") << QStringList {QStringLiteral("Drama")} << true << true
            << QStringList {QStringLiteral("Overview"), QStringLiteral("Genres"),
                   QStringLiteral("Details"), QStringLiteral("Additional Information")};
        // The overview heading stays alone here because the extra data, though present, has
        // nothing to show.
        QTest::newRow("extra without text rows")
            << QStringLiteral("x") << QStringList() << false << false
            << QStringList {QStringLiteral("Overview")};
    }
    void detailsSheetSections()
    {
        QFETCH(QString, overview);
        QFETCH(QStringList, genres);
        QFETCH(bool, withRows);
        QFETCH(bool, withExtra);
        QFETCH(QStringList, headings);
        TitleDetailsSheet::Contents contents;
        contents.title = QStringLiteral("Title");
        contents.overview = overview;
        contents.genres = genres;
        if (withRows)
            contents.rows = {{QStringLiteral("Quality"), QStringLiteral("HD")}};
        // Without extra rows the sheet still gets an object with one blank member. Its heading
        // must depend on the rows that come out of the data, not on the object having members.
        contents.extra = withExtra ? obj(R"({"studio":"North"})") : obj(R"({"blank":""})");
        TitleDetailsSheet sheet(contents);
        QCOMPARE(sheet.sectionHeadings(), headings);
        const QStringList overviews = labelsOf(&sheet, QStringLiteral("sheetOverview"));
        QCOMPARE(overviews.size(), 1);
        if (overview.trimmed().isEmpty())
            QCOMPARE(overviews.first(), QStringLiteral("No overview available for this title."));
    }

    void shareSheetCopies_data()
    {
        // Serves as the object name by which the test finds the row to click.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("toast");
        // Built from the same title, description and link as in the test body; the two calls must
        // stay alike or the "details" row fails.
        const QString share = TitleDetailsRules::shareText(
            QStringLiteral("Night Drive"), QStringLiteral("A long road."), QStringLiteral("L"));
        QTest::newRow("link") << QStringLiteral("Copy link") << QStringLiteral("L")
                              << QStringLiteral("Link copied to clipboard");
        QTest::newRow("details") << QStringLiteral("Copy details") << share
                                 << QStringLiteral("Details copied to clipboard");
        QTest::newRow("title") << QStringLiteral("Copy title") << QStringLiteral("Night Drive")
                               << QStringLiteral("Title copied to clipboard");
    }
    void shareSheetCopies()
    {
        QFETCH(QString, row);
        QFETCH(QString, clipboard);
        QFETCH(QString, toast);
        Window w;
        const QString share = TitleDetailsRules::shareText(
            QStringLiteral("Night Drive"), QStringLiteral("A long road."), QStringLiteral("L"));
        QPointer<TitleModal> modal = showTitleShareSheet(w.page, share,
            QStringLiteral("Movie • 2019"), QStringLiteral("Night Drive"), QStringLiteral("L"));
        QVERIFY(modal);
        auto *sheet = modal->findChild<TitleShareSheet *>();
        QVERIFY(sheet);
        // One picture is enough for the three table rows. It has to be taken before the click,
        // which closes the sheet.
        if (row == QLatin1String("Copy details"))
            QVERIFY(test::ScreenFixture::screenshot(
                &w.window, QStringLiteral("details"), QStringLiteral("share_sheet")));
        QWidget *target = sheet->findChild<QWidget *>(row);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
        // Checked at once, without waiting: the copy must be done by the time the click returns.
        // The closing and the toast may come later, so those two are waited for.
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QTRY_VERIFY(!modal);
        QTRY_VERIFY(ui::ToastService::currentBanner());
        QCOMPARE(ui::ToastService::currentBanner()->message(), toast);
    }

    // Opens the sheet over a page, as the application does, and closes it with its own button.
    // Which sections appear is checked in detailsSheetSections.
    void detailsSheetLooks()
    {
        Window w;
        ContentItem movie;
        movie.releaseDate = QStringLiteral("2019-07-04");
        movie.runtime = 128;
        const QJsonObject record
            = obj(R"({"imdb_rating":"7.9","views":1250,"data":{"studio":"North Light",)"
                  R"("original_language":"en","budget":12000000}})");
        QPointer<TitleModal> modal = showTitleDetailsSheet(w.page,
            TitleDetailsRules::extraData(record), TitleDetailsRules::movieRows(movie, record),
            {QStringLiteral("Drama"), QStringLiteral("Thriller")},
            QStringLiteral("A driver crosses the city in one night."),
            QStringLiteral("Movie • 2019"), QStringLiteral("Night Drive"));
        QVERIFY(modal);
        test::runPendingEvents(); // its layout
        QVERIFY(test::ScreenFixture::screenshot(
            &w.window, QStringLiteral("details"), QStringLiteral("details_sheet")));
        auto *close = modal->findChild<QWidget *>(QStringLiteral("sheetClose"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!modal);
    }

    // Six cast members bring the button in both forms, five do not. The split form then shows five
    // of the six, while the plain list still shows all six.
    void creditsViewAll_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<int>("cast");
        QTest::addColumn<int>("crew");
        QTest::addColumn<bool>("viewAll");
        QTest::addColumn<int>("shown");
        QTest::newRow("movie 6 cast") << true << 6 << 0 << true << 5;
        // Seven tiles fit five cast plus two of the four crew. Crew members left out do not bring
        // the button by themselves.
        QTest::newRow("movie 5 cast, 4 crew") << true << 5 << 4 << false << 7;
        QTest::newRow("movie empty") << true << 0 << 0 << false << 0;
        QTest::newRow("series 6") << false << 6 << 0 << true << 6;
        QTest::newRow("series 5") << false << 5 << 0 << false << 5;
    }
    void creditsViewAll()
    {
        QFETCH(bool, split);
        QFETCH(int, cast);
        QFETCH(int, crew);
        QFETCH(bool, viewAll);
        QFETCH(int, shown);
        // The section has no parent, so the unique_ptr owns it. The split form takes the crew
        // before the cast.
        std::unique_ptr<CreditsSection> section(split
                ? CreditsSection::split(someCredits(crew), someCredits(cast), [] {})
                : CreditsSection::list(someCredits(cast), [] {}));
        QCOMPARE(section->hasViewAll(), viewAll);
        QCOMPARE(section->shownCount(), shown);
        // The "noCast" label must exist exactly when there are no tiles.
        QCOMPARE(bool(section->findChild<QLabel *>(QStringLiteral("noCast"))), shown == 0);
        // Crew tiles come first. These credits have no job, so the first tile shows the fallback
        // label instead of its character, "Role 0".
        if (split && crew > 0)
            QCOMPARE(
                section->findChildren<CreditTile *>().first()->role(), QStringLiteral("Director"));
    }

    void creditsDialogs()
    {
        Window w;
        QList<QJsonObject> crew = {obj(R"({"name":"Ada Hale","job":"Director"})"),
            obj(R"({"name":"Ben Ross","job":"Producer"})")};
        QPointer<TitleModal> modal = CreditsDialog::openSplit(w.page, crew, someCredits(7));
        QVERIFY(modal);
        QCOMPARE(modal->content()->width(), 760);
        // For a window 820 high the limit is 820 - 160 = 660, so the height is 620. The second
        // value takes over in windows lower than 780.
        QCOMPARE(modal->content()->height(), std::min(620, w.window.height() - 160));
        const auto tiles = modal->findChildren<CreditTile *>();
        // The dialog leaves nobody out: 2 crew and 7 cast make 9 tiles, crew first.
        QCOMPARE(tiles.size(), 9);
        QCOMPARE(tiles[0]->role(), QStringLiteral("Director"));
        // A producer is labelled by its job.
        QCOMPARE(tiles[1]->role(), QStringLiteral("Producer"));
        QCOMPARE(tiles[2]->role(), QStringLiteral("Role 0"));
        test::runPendingEvents(); // its layout
        QVERIFY(test::ScreenFixture::screenshot(
            &w.window, QStringLiteral("details"), QStringLiteral("credits_dialog")));
        modal->close();
        QTRY_VERIFY(!modal);

        // The same pointer can be reused, since the wait above has seen the first dialog deleted.
        modal = CreditsDialog::openList(w.page, someCredits(8));
        QVERIFY(modal);
        QCOMPARE(modal->findChildren<CreditTile *>().size(), 8);
        auto *close = modal->findChild<QWidget *>(QStringLiteral("closeCredits"));
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!modal);
    }

    // The split dialog groups the crew by each credit's own job, in the credits' order within a
    // group, and shows a group only when it has members.
    void creditsDialogGroups_data()
    {
        QTest::addColumn<QJsonArray>("crew");
        QTest::addColumn<QStringList>("shown"); // group chips and "name: role", top to bottom
        QTest::newRow("a director and a producer")
            << QJsonArray {obj(R"({"name":"Ada Hale","job":"Director"})"),
                   obj(R"({"name":"Ben Ross","job":"Producer"})")}
            << QStringList {"Directors", "Ada Hale: Director", "Producers", "Ben Ross: Producer",
                   "Cast", "Person 0: Role 0"};
        QTest::newRow("producers only")
            << QJsonArray {obj(R"({"name":"Ben Ross","job":"Producer"})"),
                   obj(R"({"name":"Cy Dunn","job":"PRODUCER"})")}
            << QStringList {"Producers", "Ben Ross: Producer", "Cy Dunn: Producer", "Cast",
                   "Person 0: Role 0"};
        // A job, when present, decides the group. Xan Orr is in the directing department but has
        // another job and goes under "Crew", while Eli Voss has no job and is placed by the
        // department. The groups keep their fixed order although the producer is listed first.
        QTest::newRow("mixed, with other crew")
            << QJsonArray {obj(R"({"name":"Pia Lund","job":"producer"})"),
                   obj(R"({"name":"Dee Marr","job":"Director"})"),
                   obj(R"({"name":"Xan Orr","job":"Assistant Director","department":"Directing"})"),
                   obj(R"({"name":"Eli Voss","department":"Directing"})")}
            << QStringList {"Directors", "Dee Marr: Director", "Eli Voss: Director", "Producers",
                   "Pia Lund: Producer", "Crew", "Xan Orr: Assistant Director", "Cast",
                   "Person 0: Role 0"};
        QTest::newRow("no crew") << QJsonArray {} << QStringList {"Cast", "Person 0: Role 0"};
    }
    void creditsDialogGroups()
    {
        QFETCH(QJsonArray, crew);
        QFETCH(QStringList, shown);
        Window w;
        QList<QJsonObject> credits;
        for (const QJsonValue &credit : crew)
            credits.append(credit.toObject());
        QPointer<TitleModal> modal = CreditsDialog::openSplit(w.page, credits, someCredits(1));
        QVERIFY(modal);
        const QList<CreditTile *> tiles = modal->findChildren<CreditTile *>();
        QVERIFY(!tiles.isEmpty());
        // Chips and tiles share one layout. Walking it gives the order on screen, and the chips
        // with it, which a search for tiles alone would not.
        QLayout *list = tiles.first()->parentWidget()->layout();
        QStringList seen;
        for (int i = 0; i < list->count(); ++i) {
            // Null for a layout item that is not a widget, such as a stretch. The cast below
            // accepts null and the chip branch tests for it.
            QWidget *item = list->itemAt(i)->widget();
            if (auto *tile = qobject_cast<CreditTile *>(item))
                seen.append(tile->name() + u": " + tile->role());
            else if (item && item->objectName() == QLatin1String("creditGroup"))
                seen.append(static_cast<QLabel *>(item)->text());
        }
        QCOMPARE(seen, shown);
        modal->close();
        QTRY_VERIFY(!modal);
    }

    void commentsPanel()
    {
        Window w;
        QPointer<TitleModal> modal
            = CommentsPanel::open(w.page, 42, QStringLiteral("Night Drive"), 37);
        QVERIFY(modal);
        QCOMPARE(modal->accessibleName(), QStringLiteral("Comments"));
        QCOMPARE(
            labelsOf(modal, QStringLiteral("commentCount")), QStringList {QStringLiteral("37")});
        // The panel fills the right edge: in a window 1280 wide it starts at 1280 - 480 = 800. The
        // check waits, as the panel need not be in place when open returns.
        QTRY_COMPARE(
            modal->content()->geometry(), QRect(w.window.width() - 480, 0, 480, w.window.height()));
        // The point (100, 100) lies left of the panel, so this click lands beside it and must
        // close it.
        QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(100, 100));
        QTRY_VERIFY(!modal);

        // The community area's thread takes the panel once it is wired.
        TitleDetailsServices services;
        // Starts at a value other than the title's id, so finding 42 later proves that the
        // callback ran.
        qint64 askedFor = 0;
        services.commentSection = [&askedFor](qint64 id, const QString &, QWidget *parent) {
            askedFor = id;
            auto *thread = new QWidget(parent);
            thread->setObjectName(QStringLiteral("realThread"));
            return thread;
        };
        setTitleDetailsServices(services);
        modal = CommentsPanel::open(w.page, 42, QStringLiteral("Night Drive"), 0);
        // Not waited for: the thread has to be requested before open returns.
        QCOMPARE(askedFor, 42);
        QVERIFY(modal->findChild<QWidget *>(QStringLiteral("realThread")));
        modal->close();
    }

private:
    // Made once in initTestCase and kept until the test object goes, so all tests use the same
    // fixture.
    std::unique_ptr<test::ScreenFixture> m_fixture;
};

// Supplies main and the application object the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestDetailsPieces)
#include "test_details_pieces.moc"
