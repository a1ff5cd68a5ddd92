// Feeds arbitrary JSON to every record reader and arbitrary bodies to the response checks: each
// either returns or fails with its own clean error (FormatError, ApiException); nothing crashes.

#include "app/core/auth/oauth_token.h"
#include "app/core/net/api_exception.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/community_post.h"
#include "app/core/records/content_item.h"
#include "app/core/records/episode.h"
#include "app/core/records/format_error.h"
#include "app/core/records/manga.h"
#include "app/core/records/stream_source.h"
#include "app/core/records/user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>
#include <functional>

using namespace navro;

namespace {

// Names the generator picks from. A field whose key is missing here is not given random values, so
// a new field in a record needs its key added.
const QStringList keys = {"id", "username", "email", "avatar", "created", "created_at",
    "display_name", "name", "gender", "account_type", "about", "rank", "level", "xp", "points",
    "xp_for_next_level", "is_max_level", "is_online", "color", "last_seen", "current_level_base_xp",
    "next_level_xp", "xp_in_current_level", "xp_needed_for_current_level", "xp_progress",
    "leaderboard_position", "current_activity", "followers_count", "following_count",
    "is_following", "mutual_count", "mutuals", "is_verified", "reason", "manga_id", "title",
    "title_sub", "self", "image", "poster", "cover", "type", "release_date", "first_air_date",
    "imdb_rating", "vote_average", "overview", "description", "runtime", "genres", "views",
    "featured", "post_id", "status", "author", "artist", "rating", "view", "content_rating", "tags",
    "episode_number", "season_number", "still_path", "air_date", "series_id", "source_url", "embed",
    "button_name", "source_type", "source", "sortable", "service_name", "user_id", "firstname",
    "user_account_type", "reply", "like_count", "dislike_count", "user_reaction", "success", "data",
    "error", "message", "error_description"};

// Texts chosen to be nearly right: 1e400 overflows a double, the row of nines overflows 64 bits,
// one date has month 13, one list sits inside a string, one object is cut short, and the escaped
// bytes are an emoji that takes two UTF-16 units.
const QStringList texts = {"", " ", "null", "undefined", "12", "-3", "12.5", "1e400", "abc",
    "2024-01-02", "2024-01-02 03:04:05", "2024-13-45T99:99:99Z", "T", "http://localhost/a/upload",
    "https://127.0.0.1/public/x", "/public/upload/a.jpg?x#y", "a/b/c", "[\"x\",1]",
    "{\"a\":", "<br>\n<b>x</b>", "true", "TRUE", "1", "mp4", "\xF0\x9F\x98\x80",
    "99999999999999999999"};

// All randomness comes from one seeded generator, so a seed repeats a run as long as the tables
// and the order of the draws stay the same.
class Generator
{
public:
    explicit Generator(quint32 seed)
        : m_random(seed)
    { }

    // Gives 0 to n - 1, so n must be positive.
    int below(int n) { return int(m_random.bounded(n)); }

    QJsonValue value(int depth)
    {
        // Past depth 2 the draw ends at 6, which leaves out lists and objects; that is what stops
        // the recursion. Texts own two of the cases and so come up twice as often as null.
        switch (below(depth > 2 ? 7 : 9)) {
        case 0:
            return QJsonValue::Null;
        case 1:
            return below(2) == 0;
        case 2: {
            // Includes both ends of the 64-bit range and 2^53 + 1, which a double cannot hold.
            static const qint64 ints[] = {0, 1, -1, 2, 7, 100, 1700000000, 9007199254740993LL,
                std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
            return QJsonValue(ints[below(std::size(ints))]);
        }
        case 3: {
            static const double doubles[] = {0.5, -0.5, 12.9, 1e300, -1e300, 1e-300, 3.25};
            return doubles[below(std::size(doubles))];
        }
        case 4:
        case 5:
            return texts[below(texts.size())];
        case 6: {
            QString random;
            const int length = below(12);
            for (int i = 0; i < length; ++i)
                random += QChar(char16_t(32 + below(95)));
            return random;
        }
        case 7: {
            QJsonArray array;
            const int length = below(4);
            for (int i = 0; i < length; ++i)
                array.append(value(depth + 1));
            return array;
        }
        default:
            return object(depth + 1);
        }
    }

    // Up to 23 inserts at the two outer levels and up to 3 below them. Inserting a key twice
    // replaces its value, so the object can end up smaller than size.
    QJsonObject object(int depth)
    {
        QJsonObject out;
        const int size = below(depth > 1 ? 4 : 24);
        for (int i = 0; i < size; ++i)
            out.insert(keys[below(keys.size())], value(depth));
        return out;
    }

    QByteArray bytes()
    {
        QByteArray out;
        const int length = below(64);
        for (int i = 0; i < length; ++i)
            out += char(below(256));
        return out;
    }

private:
    QRandomGenerator m_random;
};

// Runs the call; it may return or throw one of the allowed errors.
template<typename... Allowed> bool cleanly(const std::function<void()> &call)
{
    // FormatError passes for every caller; ApiException passes only when it is named in the
    // template arguments. With cleanly<> the pack is empty and the fold over || gives false.
    try {
        call();
        return true;
    } catch (const FormatError &) {
        return true;
    } catch (const ApiException &) {
        return (std::is_same_v<Allowed, ApiException> || ...);
    } catch (...) {
        return false;
    }
}

} // namespace

class TestRecordFuzz : public QObject
{
    Q_OBJECT

private slots:
    void readersFailCleanly()
    {
        // The default seed is fixed, so a normal run is repeatable; setting the variable to the
        // seed from a failure message replays that run.
        const quint32 seed = qEnvironmentVariableIsSet("NAVRO_FUZZ_SEED")
            ? quint32(qEnvironmentVariableIntValue("NAVRO_FUZZ_SEED"))
            : 20261216u;
        Generator gen(seed);
        int readable = 0;
        for (int round = 0; round < 4000; ++round) {
            // Every other round mutates a readable base, so the readers get past their required
            // fields and meet odd values in the optional ones.
            QJsonObject json = gen.object(0);
            // The base has what User and Episode need to be read. One to three values are then
            // added or replaced, and since the keys include the required ones, some rounds can
            // still lose a good id or username.
            if (round % 2 == 0) {
                QJsonObject base {{"id", 1}, {"username", "u"}, {"email", "e"},
                    {"episode_number", 1}, {"season_number", 1}, {"series_id", 1}};
                const int changes = 1 + gen.below(3);
                for (int i = 0; i < changes; ++i)
                    base.insert(keys[gen.below(keys.size())], gen.value(1));
                json = base;
            }
            const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
            // A failed QVERIFY2 returns from this lambda and not from the test, and the same holds
            // for the QCOMPARE inside a call. That is why the loop asks currentTestFailed at the
            // end of each round.
            const auto check = [&](const char *what, const std::function<void()> &call) {
                QVERIFY2(cleanly<>(call),
                    qPrintable(QStringLiteral("%1 (seed %2): %3")
                                   .arg(what)
                                   .arg(seed)
                                   .arg(QString::fromUtf8(text))));
            };
            // Reads its own output back. The counter rises only if both reads succeed, and the
            // final check on it proves the run did not consist of rejections alone.
            check("User", [&] {
                const User u = User::fromJson(json);
                User::fromJson(u.toJson());
                ++readable;
            });
            check("FollowSummary", [&] { FollowSummary::fromJson(json).toJson(); });
            check("ContentItem", [&] {
                const ContentItem item = ContentItem::fromJson(json);
                QCOMPARE(ContentItem::fromJson(item.toJson()).viewCount, item.viewCount);
            });
            check("Manga", [&] { Manga::fromJson(json); });
            check("Episode", [&] { Episode::fromJson(Episode::fromJson(json).toJson()); });
            check("StreamSource", [&] { StreamSource::fromJson(json); });
            check("CommunityPost", [&] {
                const CommunityPost post = CommunityPost::fromJson(json);
                CommunityPost::fromJson(post.toJson());
            });
            check("OAuthToken", [&] { OAuthToken::fromJson(OAuthToken::fromJson(json).toJson()); });
            check("unwrapEnvelope", [&] { unwrapEnvelope(json); });
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(readable > 0);
    }

    void responseChecksFailCleanly()
    {
        Generator gen(77u);
        for (int round = 0; round < 4000; ++round) {
            net::HttpResponse response;
            // The bound 8 has to match the length of this list.
            response.statusCode = QList<int> {200, 201, 204, 400, 401, 404, 429, 500}[gen.below(8)];
            // The body is one of three kinds: raw bytes, a JSON object, or a text from the table.
            // Raw bytes may be invalid UTF-8 or hold a zero, which is why a failure prints the
            // body as hex.
            switch (gen.below(3)) {
            case 0:
                response.body = gen.bytes();
                break;
            case 1:
                response.body = QJsonDocument(gen.object(0)).toJson();
                break;
            default:
                response.body = texts[gen.below(texts.size())].toUtf8();
                break;
            }
            const auto call = [&] {
                htmlErrorText(response.bodyText());
                extractServerMessage(response.bodyText(), response.statusCode);
                // A failing status makes checkResponse throw. Its error is swallowed here so that
                // the decoder still sees the body.
                try {
                    checkResponse(response, QStringLiteral("things"));
                } catch (const ApiException &) { }
                unwrapEnvelope(decodeJsonBody(response));
            };
            QVERIFY2(cleanly<ApiException>(call), response.body.toHex().constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordFuzz)
#include "test_record_fuzz.moc"
