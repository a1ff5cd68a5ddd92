// The pure rules of rich presence and the peer check, as tables.

#include "app/core/auth/auth_session.h"
#include "app/core/config/app_env.h"
#include "app/presence/discord_activity.h"
#include "app/presence/discord_presence_service.h"
#include "app/presence/peer_credentials.h"
#include "app/presence/presence_rules.h"
#include "app/presence/status_activity.h"
#include "tests/support/memory_secure_storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace navro::presence;

// QTest stores column values by meta type, and these optionals are used as columns below. The
// macro specialises a Qt template, so it has to stay outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Has no trailing slash; the expected button addresses continue directly with "/anime/…".
const QString site = QStringLiteral("https://navro.test");

// Whatever is not an object is read as an array, so a missing member or a plain value comes out as
// "[]" and fails the comparison instead of crashing.
QString compact(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

} // namespace

// Most slots come in pairs: the `_data` slot fills a table and QtTest runs its partner once per
// row. The rules under test take plain values, so rows can be added or reordered freely.
class TestPresenceRules : public QObject
{
    Q_OBJECT

private slots:
    void stateLine_data();
    void stateLine();
    void publicImageAddress_data();
    void publicImageAddress();
    void probeOnlyOwnImageHosts();
    void validButtons_data();
    void validButtons();
    void truncation_data();
    void truncation();
    void activityJson();
    void comparison();
    void watchButtonsAndKeys();
    void discordAvatar();
    void signedInAvatar_data();
    void signedInAvatar();
    void clientId_data();
    void clientId();
    void peerCheck_data();
    void peerCheck();
    void statusActivityKeys();
};

// `subtitle` is the episode or chapter title. An absent optional and an empty string are different
// inputs here, which is why the columns are optionals and not plain values.
void TestPresenceRules::stateLine_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<std::optional<QString>>("subtitle");
    QTest::addColumn<std::optional<int>>("season");
    QTest::addColumn<std::optional<int>>("episode");
    QTest::addColumn<std::optional<qint64>>("episodeId");
    QTest::addColumn<QString>("line");
    const std::optional<QString> none;
    const std::optional<int> noNumber;
    const std::optional<qint64> noId;
    QTest::newRow("movie") << "movie" << none << noNumber << noNumber << noId << "Watching a movie";
    // Without an episode id the line stays general for a series, just as it does for a movie.
    QTest::newRow("series without an episode")
        << "tv" << none << noNumber << noNumber << noId << "Watching a series";
    QTest::newRow("S01E05") << "tv" << std::optional<QString>("Pilot") << std::optional<int>(1)
                            << std::optional<int>(5) << std::optional<qint64>(9) << "S01E05 Pilot";
    // Two digits are a minimum width and not a limit: 5 becomes "05" while 123 is written in full.
    QTest::newRow("S10E123") << "tv" << std::optional<QString>("Far") << std::optional<int>(10)
                             << std::optional<int>(123) << std::optional<qint64>(9)
                             << "S10E123 Far";
    // Without a season the whole SxxExx part is left out, even though the episode number 5 is
    // known.
    QTest::newRow("no season: the title alone")
        << "tv" << std::optional<QString>("Pilot") << noNumber << std::optional<int>(5)
        << std::optional<qint64>(9) << "Pilot";
    // The missing title is replaced by "Episode 7", and the S02E07 prefix still stands in front of
    // it.
    QTest::newRow("no title: Episode N")
        << "tv" << none << std::optional<int>(2) << std::optional<int>(7)
        << std::optional<qint64>(9) << "S02E07 Episode 7";
    // With a season present, a missing episode number is written as 00 and the prefix is kept.
    QTest::newRow("season without an episode number")
        << "tv" << std::optional<QString>("Title") << std::optional<int>(2) << noNumber
        << std::optional<qint64>(9) << "S02E00 Title";
    // An empty title counts as a title, so "Episode 3" does not step in. With no season either,
    // nothing is left and the line is empty.
    QTest::newRow("empty title stays empty")
        << "tv" << std::optional<QString>("") << noNumber << std::optional<int>(3)
        << std::optional<qint64>(9) << "";
    // The chapter title only decides which sentence is used. The name shown is the content's own
    // title, which stateLine() sets to "Berserk", and not "Ch. 4".
    QTest::newRow("manga chapter") << "manga" << std::optional<QString>("Ch. 4") << noNumber
                                   << noNumber << noId << "Reading Berserk";
    QTest::newRow("manga without a chapter title")
        << "manga" << none << noNumber << noNumber << noId << "Reading on Navro";
}

void TestPresenceRules::stateLine()
{
    QFETCH(QString, type);
    QFETCH(std::optional<QString>, subtitle);
    QFETCH(std::optional<int>, season);
    QFETCH(std::optional<int>, episode);
    QFETCH(std::optional<qint64>, episodeId);
    QFETCH(QString, line);
    PresenceContent content;
    // The same title is set for all rows, but only the manga row with a chapter title shows it.
    content.title = QStringLiteral("Berserk");
    content.type = type;
    content.subtitle = subtitle;
    content.season = season;
    content.episode = episode;
    content.episodeId = episodeId;
    QCOMPARE(presenceStateLine(content), line);
}

// The private and loopback rows matter because the image is loaded by someone else's machine,
// where such an address leads nowhere or to another host.
void TestPresenceRules::publicImageAddress_data()
{
    QTest::addColumn<std::optional<QString>>("address");
    QTest::addColumn<bool>("isPublic");
    QTest::newRow("none") << std::optional<QString>() << false;
    QTest::newRow("blank") << std::optional<QString>("  ") << false;
    // The literal text "null" counts as no address, like a blank one.
    QTest::newRow("null text") << std::optional<QString>("null") << false;
    QTest::newRow("https public") << std::optional<QString>("https://cdn.navro.test/a.png") << true;
    QTest::newRow("trimmed") << std::optional<QString>(" https://cdn.navro.test/a.png ") << true;
    QTest::newRow("http") << std::optional<QString>("http://cdn.navro.test/a.png") << false;
    QTest::newRow("no host") << std::optional<QString>("https:///a.png") << false;
    QTest::newRow("192.168") << std::optional<QString>("https://192.168.1.5/a.png") << false;
    QTest::newRow("127") << std::optional<QString>("https://127.0.0.1/a.png") << false;
    QTest::newRow("ipv6 loopback") << std::optional<QString>("https://[::1]/a.png") << false;
    QTest::newRow("172.20") << std::optional<QString>("https://172.20.0.1/a.png") << false;
    // Host names ignore case, so the comparison must as well.
    QTest::newRow("localhost") << std::optional<QString>("https://LocalHost/a.png") << false;
    QTest::newRow("10.x") << std::optional<QString>("https://10.1.2.3/a.png") << false;
    QTest::newRow("0.0.0.0") << std::optional<QString>("https://0.0.0.0/a.png") << false;
    QTest::newRow("172.32 is public") << std::optional<QString>("https://172.32.0.1/a.png") << true;
    QTest::newRow("172.15 is public") << std::optional<QString>("https://172.15.0.1/a.png") << true;
    // Only the whole host name counts as localhost; a name that merely ends in it is accepted.
    QTest::newRow("ends in localhost")
        << std::optional<QString>("https://mylocalhost/a.png") << true;
}

void TestPresenceRules::publicImageAddress()
{
    QFETCH(std::optional<QString>, address);
    QFETCH(bool, isPublic);
    QCOMPARE(isPublicHttpsImageUrl(address), isPublic);
    // An address that is not public is replaced by the key "app_logo". The optional is
    // dereferenced only on the public branch, so the row without an address does not touch an
    // empty value.
    QCOMPARE(largeImageFor(address), isPublic ? address->trimmed() : QStringLiteral("app_logo"));
}

// A probe makes this application send a request itself, so the rule is narrower than the public
// address check: the host must be on the given list and the scheme must be https.
void TestPresenceRules::probeOnlyOwnImageHosts()
{
    const QStringList hosts {QStringLiteral("api.navro.test"), QStringLiteral("image.tmdb.org")};
    QVERIFY(isProbeableImageUrl(QStringLiteral("https://api.navro.test/public/a.png"), hosts));
    // The host matches the list whatever its case.
    QVERIFY(isProbeableImageUrl(QStringLiteral("https://IMAGE.tmdb.org/t/p/w200/x.jpg"), hosts));
    QVERIFY(!isProbeableImageUrl(QStringLiteral("https://tracker.example/pixel.png"), hosts));
    // The allowed name appears in the middle of a longer host, so a search for a substring or a
    // prefix would wrongly accept it.
    QVERIFY(!isProbeableImageUrl(QStringLiteral("https://evil.api.navro.test.example/a"), hosts));
    QVERIFY(!isProbeableImageUrl(QStringLiteral("http://api.navro.test/a.png"), hosts));
}

// `kept` holds positions in the row's own labels and urls, so {0} means that only the first button
// survives.
void TestPresenceRules::validButtons_data()
{
    QTest::addColumn<QList<QString>>("labels");
    QTest::addColumn<QList<QString>>("urls");
    QTest::addColumn<QList<int>>("kept");
    const QString ok = QStringLiteral("https://navro.test/x");
    QTest::newRow("two valid") << QList<QString> {"A", "B"} << QList<QString> {ok, ok}
                               << QList<int> {0, 1};
    // The cut to two comes before the validity check. The blank second button is dropped and "C"
    // does not move up into its place.
    QTest::newRow("three: only the first two are looked at")
        << QList<QString> {"A", " ", "C"} << QList<QString> {ok, ok, ok} << QList<int> {0};
    QTest::newRow("blank label and ftp url: none")
        << QList<QString> {"   ", "B"} << QList<QString> {ok, "ftp://navro.test/x"}
        << QList<int> {};
    QTest::newRow("url of 512 code points passes, 513 does not")
        << QList<QString> {"A", "B"}
        << QList<QString> {"https://navro.test/" + QString(512 - 19, u'a'),
               "https://navro.test/" + QString(513 - 19, u'a')}
        << QList<int> {0};
    // A label over 32 characters is no reason to drop the button. It is shortened later, when the
    // activity is turned into JSON, as activityJson() checks.
    QTest::newRow("long label is valid")
        << QList<QString> {QString(40, u'L')} << QList<QString> {ok} << QList<int> {0};
    QTest::newRow("HTTP upper-case scheme")
        << QList<QString> {"A"} << QList<QString> {"HTTP://navro.test"} << QList<int> {0};
    QTest::newRow("not an address")
        << QList<QString> {"A"} << QList<QString> {"navro"} << QList<int> {};
}

void TestPresenceRules::validButtons()
{
    QFETCH(QList<QString>, labels);
    QFETCH(QList<QString>, urls);
    QFETCH(QList<int>, kept);
    QList<DiscordButton> buttons;
    // Labels and urls are paired by index, so a row needs as many urls as labels.
    for (int i = 0; i < labels.size(); ++i)
        buttons.append({labels.at(i), urls.at(i)});
    QList<DiscordButton> expected;
    for (int i : kept)
        expected.append(buttons.at(i));
    QCOMPARE(keepValidButtons(buttons), expected);
}

// The limit counts code points and not QChars, which differ for characters outside the basic
// plane.
void TestPresenceRules::truncation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("expected");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC"); // one code point, two UTF-16 units
    QTest::newRow("128 kept whole") << QString(128, u'a') << 128 << QString(128, u'a');
    QTest::newRow("129 cut to 128") << QString(129, u'a') << 128 << QString(128, u'a');
    // These are 128 code points but 129 UTF-16 units, so a cut by QString::size() would damage the
    // last character.
    QTest::newRow("emoji count once")
        << QString(127, u'a') + emoji << 128 << QString(127, u'a') + emoji;
    // The result has 128 emoji, that is 256 UTF-16 units. Cutting at 128 units would keep only 64
    // of them, and an odd limit would leave half a surrogate pair.
    QTest::newRow("emoji never split") << emoji.repeated(129) << 128 << emoji.repeated(128);
    QTest::newRow("label of 40 cut to 32") << QString(40, u'L') << 32 << QString(32, u'L');
}

void TestPresenceRules::truncation()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, expected);
    QCOMPARE(truncateActivityText(text, limit), expected);
}

void TestPresenceRules::activityJson()
{
    DiscordActivity activity;
    // One character over the limit of 128, so toJson() has to shorten it.
    activity.details = QString(129, u'd');
    activity.state = QStringLiteral("S01E05 Pilot");
    activity.kind = DiscordActivityKind::watching;
    activity.largeImage = QStringLiteral("app_logo");
    activity.largeText = QStringLiteral("Title");
    activity.smallText = QStringLiteral("");
    activity.startMs = 1000;
    activity.endMs = 5000;
    // The label must be trimmed before it is cut to 32. In the other order the two spaces would
    // use up part of the limit and only 30 letters would remain.
    activity.buttons
        = {{QStringLiteral("  ") + QString(40, u'L'), QStringLiteral("https://x.test")}};
    const QJsonObject json = activity.toJson();
    // The six members are details, state, type, assets, timestamps and buttons.
    QCOMPARE(json.keys().size(), 6);
    QCOMPARE(json.value("type").toInt(), 3);
    QCOMPARE(json.value("details").toString(), QString(128, u'd'));
    // The empty small text set above must not appear as a member.
    QCOMPARE(compact(json.value("assets")),
        QStringLiteral("{\"large_image\":\"app_logo\",\"large_text\":\"Title\"}"));
    // Both times are passed on in milliseconds. "end" comes first because Qt writes object keys in
    // sorted order.
    QCOMPARE(compact(json.value("timestamps")), QStringLiteral("{\"end\":5000,\"start\":1000}"));
    QCOMPARE(json.value("buttons").toArray().at(0).toObject().value("label").toString(),
        QString(32, u'L'));
    // Without duration, assets or buttons those members are left out.
    DiscordActivity bare;
    bare.details = QStringLiteral("d");
    bare.state = QStringLiteral("s");
    // The type is written even for the default kind, as 0, while the optional members disappear
    // entirely instead of being sent empty.
    QCOMPARE(
        compact(bare.toJson()), QStringLiteral("{\"details\":\"d\",\"state\":\"s\",\"type\":0}"));
}

void TestPresenceRules::comparison()
{
    // Keys are in sorted order and without quotes, so two activities with the same members give
    // the same text.
    QCOMPARE(canonicalActivityText(QJsonObject {{"b", 1}, {"a", QJsonArray {"x", 2}}}),
        QStringLiteral("{a:[x,2],b:1}"));
    // Equality is judged on what would be sent, not on the raw fields: 130 and 128 letters are
    // both sent as 128 and therefore count as the same.
    DiscordActivity a;
    a.details = QString(130, u'x');
    a.state = QStringLiteral("s");
    DiscordActivity b = a;
    b.details = QString(128, u'x'); // the same once cut
    QVERIFY(sameActivity(a, b));
    b.smallText = QStringLiteral("");
    QVERIFY(sameActivity(a, b)); // an empty small text is not sent
    b.smallText = QStringLiteral("Nelly");
    QVERIFY(!sameActivity(a, b));
}

// The content type is not set here. The episode id alone turns a "content:" key into an "episode:"
// key and adds the second button.
void TestPresenceRules::watchButtonsAndKeys()
{
    PresenceContent movie;
    movie.contentId = 42;
    QCOMPARE(activityKey(movie), QStringLiteral("content:42"));
    QCOMPARE(watchButtons(site, movie),
        QList<DiscordButton>({{"Watch on Navro", "https://navro.test/anime/42"}}));
    PresenceContent episode = movie;
    episode.episodeId = 7;
    QCOMPARE(activityKey(episode), QStringLiteral("episode:42:7"));
    // The first button leads to the episode itself and the second to the page of the whole title,
    // the address a movie has as its only button.
    QCOMPARE(watchButtons(site, episode),
        QList<DiscordButton>({{"Watch on Navro", "https://navro.test/anime/42/episode/7"},
            {"More info", "https://navro.test/anime/42"}}));
}

// The "a_" prefix of the avatar hash marks an animated image and selects .gif; other hashes give
// .png.
void TestPresenceRules::discordAvatar()
{
    const QString origin = QStringLiteral("https://cdn.discordapp.com");
    DiscordIdentity identity {
        QStringLiteral("80"), QStringLiteral("n"), std::nullopt, QStringLiteral("a_abc")};
    QCOMPARE(discordAvatarUrl(origin, identity),
        std::optional<QString>("https://cdn.discordapp.com/avatars/80/a_abc.gif?size=256"));
    identity.avatar = QStringLiteral("abc");
    QCOMPARE(discordAvatarUrl(origin, identity),
        std::optional<QString>("https://cdn.discordapp.com/avatars/80/abc.png?size=256"));
    identity.avatar = QStringLiteral("");
    // An empty hash is treated like a missing one, since it would otherwise give an address
    // without a file name.
    QCOMPARE(discordAvatarUrl(origin, identity), std::optional<QString>());
    // READY's user: a numeric id in decimal, a missing username empty.
    const DiscordIdentity read = DiscordIdentity::fromUser(
        QJsonObject {{"id", 80351110224678912.0}, {"avatar", QJsonValue()}});
    // The id is above 2^53 but is a multiple of 16, so a double holds it exactly. It must be
    // written out as a whole number; the usual short format for doubles would give an exponent and
    // lose digits.
    QCOMPARE(read.id, QStringLiteral("80351110224678912"));
    QCOMPARE(read.username, QString());
    // A JSON null for the avatar is read as no avatar and not as an empty string.
    QVERIFY(!read.avatar);
}

// The user's avatar resolves as everywhere else in the application: placeholders give none
// (Discord's own avatar shows instead), upload paths keep their folders.
void TestPresenceRules::signedInAvatar_data()
{
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("expected"); // under the server root; empty: none
    QTest::newRow("placeholder name") << "default.png"
                                      << "";
    // A placeholder is also recognised behind a folder path, not only as a bare file name.
    QTest::newRow("placeholder path") << "public/upload/avatar/avatar.png"
                                      << "";
    QTest::newRow("blank") << "   "
                           << "";
    // The blanks go and a leading slash is added, but the folder "users" stays.
    QTest::newRow("upload path, padded") << " public/upload/users/a.png "
                                         << "/public/upload/users/a.png";
    // A name without a folder is placed in the avatar folder.
    QTest::newRow("file name") << "x.png"
                               << "/public/upload/avatar/x.png";
}

void TestPresenceRules::signedInAvatar()
{
    QFETCH(QString, avatar);
    QFETCH(QString, expected);
    // Declared before the session because the session's token store is given its address, so it
    // must be destroyed after the session.
    navro::platform::MemorySecureStorage storage;
    navro::AuthSession session {navro::TokenStore(&storage)};
    // Before anyone is signed in there is no user to ask, so the result is empty and not a bare
    // server address.
    QCOMPARE(DiscordPresenceService::signedInAvatarUrl(session, PresenceSite {}),
        std::optional<QString>());
    navro::User user;
    user.id = 7;
    user.username = QStringLiteral("user7");
    user.avatar = avatar;
    // An empty token is enough, because only the user's avatar matters for the result.
    session.setState(navro::AuthState::authenticated(navro::OAuthToken(), user));
    const std::optional<QString> url
        = DiscordPresenceService::signedInAvatarUrl(session, PresenceSite {});
    // An empty expectation stands for no address at all. Otherwise the address would be compared
    // with the bare server root.
    if (expected.isEmpty())
        QCOMPARE(url, std::optional<QString>());
    else
        QCOMPARE(url, std::optional<QString>(navro::AppEnv::serverRootUrl() + expected));
}

// The configured id is used only if it consists of ASCII digits once the blanks at both ends are
// removed. Anything else gives the whole fallback id and no partial number.
void TestPresenceRules::clientId_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("digits") << "123456"
                            << "123456";
    QTest::newRow("blanks around digits are trimmed") << "  123456 "
                                                      << "123456";
    QTest::newRow("a letter falls back") << "12a4"
                                         << "1000000000000000001";
    // These are digits to QChar::isDigit() too, so that test alone would let them through.
    QTest::newRow("other digits than ASCII fall back")
        << QString::fromUtf8("١٢٣") << "1000000000000000001";
    // Trimming works on the ends only, so a line break between digits remains and makes the id
    // invalid.
    QTest::newRow("a line break inside falls back") << "12\n34"
                                                    << "1000000000000000001";
    QTest::newRow("nothing configured falls back") << ""
                                                   << "1000000000000000001";
}

void TestPresenceRules::clientId()
{
    QFETCH(QString, configured);
    QFETCH(QString, resolved);
    QCOMPARE(DiscordPresenceService::resolveClientId(configured, "1000000000000000001"), resolved);
}

// User and session must both match. The rows with numeric uids have no session and use -1 on both
// sides, so there the user alone decides.
void TestPresenceRules::peerCheck_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("peerUser");
    QTest::addColumn<qint64>("peerSession");
    QTest::addColumn<QString>("ownUser");
    QTest::addColumn<qint64>("ownSession");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("same uid") << true << "1000" << -1LL << "1000" << -1LL << true;
    QTest::newRow("another uid") << true << "1001" << -1LL << "1000" << -1LL << false;
    // There is no exception for uid 0: a root process on the other end is refused when the user is
    // 1000.
    QTest::newRow("root peer for a user") << true << "0" << -1LL << "1000" << -1LL << false;
    QTest::newRow("peer unknown") << false << "" << -1LL << "1000" << -1LL << false;
    // The two users are equal here, but an empty name identifies nobody, so equality is not
    // enough.
    QTest::newRow("empty user") << true << "" << -1LL << "" << -1LL << false;
    QTest::newRow("same SID, same session")
        << true << "S-1-5-21-1" << 1LL << "S-1-5-21-1" << 1LL << true;
    // The same account can be logged on twice, so an equal SID from session 2 is still refused in
    // session 1.
    QTest::newRow("same SID, other session")
        << true << "S-1-5-21-1" << 2LL << "S-1-5-21-1" << 1LL << false;
    // S-1-5-18 is the Windows system account, which gets no more rights here than another user.
    QTest::newRow("other SID") << true << "S-1-5-18" << 1LL << "S-1-5-21-1" << 1LL << false;
}

void TestPresenceRules::peerCheck()
{
    QFETCH(bool, known);
    QFETCH(QString, peerUser);
    QFETCH(qint64, peerSession);
    QFETCH(QString, ownUser);
    QFETCH(qint64, ownSession);
    QFETCH(bool, trusted);
    // `known` chooses between real credentials and no value, so "could not be determined" stays
    // distinct from credentials with an empty user.
    const std::optional<PeerCredentials> peer = known
        ? std::optional<PeerCredentials>(PeerCredentials {peerUser, peerSession})
        : std::nullopt;
    QCOMPARE(isTrustedPeer(peer, PeerCredentials {ownUser, ownSession}), trusted);
}

void TestPresenceRules::statusActivityKeys()
{
    navro::StatusActivity episode;
    episode.type = QStringLiteral("tv");
    episode.id = 3;
    episode.name = QStringLiteral("Show");
    episode.episodeId = 30;
    episode.episodeName = QStringLiteral("Pilot");
    episode.seasonNumber = 1;
    episode.episodeNumber = 1;
    // The whole text is compared, so this also proves that an episode carries no chapter keys.
    QCOMPARE(QJsonDocument(episode.toJson()).toJson(QJsonDocument::Compact),
        QByteArray("{\"episode_id\":30,\"episode_name\":\"Pilot\",\"episode_number\":1,\"id\":3,"
                   "\"name\":\"Show\",\"season_number\":1,\"type\":\"tv\"}"));
    navro::StatusActivity chapter;
    chapter.type = QStringLiteral("manga");
    chapter.id = 8;
    chapter.name = QStringLiteral("Manga");
    // Chapter numbers can be fractions, so the value has to stay a double on its way into JSON.
    chapter.chapterNumber = 12.5;
    chapter.chapterName = QStringLiteral("Night");
    const QJsonObject json = chapter.toJson();
    QCOMPARE(json.value("chapter_number").toDouble(), 12.5);
    QVERIFY(!json.contains("episode_id"));
    // The five keys are type, id, name, chapter_number and chapter_name; the unset episode fields
    // add none.
    QCOMPARE(json.keys().size(), 5);
}

QTEST_GUILESS_MAIN(TestPresenceRules)
#include "test_presence_rules.moc"
