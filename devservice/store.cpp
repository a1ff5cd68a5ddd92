/*
 * Keeps a whole service's records in one SQLite connection and hands them out as JSON objects.
 * Opening creates the tables, and a database without users is then filled from the JSON seed file;
 * a reset empties tables and runs the same fill. Reads and writes go through a short-lived
 * prepared statement that binds its values by position, and rows come back with the stored
 * document and the plain columns merged into one object. The connection is shared state behind a
 * recursive mutex, which the public calls take for themselves and may take again when they call
 * each other. Opening has to succeed before the other calls are of use.
 */
#include "devservice/store.h"

#include <QFile>
#include <QJsonDocument>
#include <sqlite3.h>

namespace navro::devservice {

namespace {

// Runs at each open, so every statement must tolerate what already exists. For the same reason an
// edited column list here does not reach a database file that already has the table. Columns hold
// what queries filter or join on, and `doc` holds the full record. The two-column primary keys
// allow one row per pair: a user has at most one reaction per item and one history row per
// content.
const char *const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, username TEXT UNIQUE, email TEXT, doc TEXT);
CREATE TABLE IF NOT EXISTS sessions (access_token TEXT PRIMARY KEY, refresh_token TEXT, user_id INTEGER,
  issued_at INTEGER, expires_at INTEGER, revoked INTEGER DEFAULT 0, scope TEXT);
CREATE INDEX IF NOT EXISTS sessions_refresh ON sessions(refresh_token);
CREATE TABLE IF NOT EXISTS items (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT, user_id INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS seasons (id INTEGER PRIMARY KEY, series_id INTEGER, season_number INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS episodes (id INTEGER PRIMARY KEY, series_id INTEGER, season_id INTEGER,
  season_number INTEGER, episode_number INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS volumes (id INTEGER PRIMARY KEY, manga_id INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS chapters (id INTEGER PRIMARY KEY, manga_id INTEGER, volume_id INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS pages (id INTEGER PRIMARY KEY, chapter_id INTEGER, page_index INTEGER, image_url TEXT);
CREATE TABLE IF NOT EXISTS people (id INTEGER PRIMARY KEY, doc TEXT);
CREATE TABLE IF NOT EXISTS credits (content_id INTEGER, person_id INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS comments (id INTEGER PRIMARY KEY AUTOINCREMENT, post_id INTEGER, parent_id INTEGER,
  user_id INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS reactions (item_id INTEGER, user_id INTEGER, reaction TEXT, PRIMARY KEY(item_id, user_id));
CREATE TABLE IF NOT EXISTS comment_reactions (comment_id INTEGER, user_id INTEGER, reaction TEXT,
  PRIMARY KEY(comment_id, user_id));
CREATE TABLE IF NOT EXISTS follows (follower INTEGER, followee INTEGER, created TEXT, PRIMARY KEY(follower, followee));
CREATE TABLE IF NOT EXISTS badges (id TEXT PRIMARY KEY, doc TEXT);
CREATE TABLE IF NOT EXISTS user_badges (user_id INTEGER, badge_id TEXT, current INTEGER, PRIMARY KEY(user_id, badge_id));
CREATE TABLE IF NOT EXISTS notifications (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, is_read INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS collections (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS favorites (user_id INTEGER, content_id INTEGER, created TEXT, PRIMARY KEY(user_id, content_id));
CREATE TABLE IF NOT EXISTS history (user_id INTEGER, content_id INTEGER, episode_id INTEGER, progress REAL, updated TEXT,
  PRIMARY KEY(user_id, content_id));
CREATE TABLE IF NOT EXISTS requests (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS xp_events (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id INTEGER, doc TEXT);
CREATE TABLE IF NOT EXISTS statuses (user_id INTEGER PRIMARY KEY, doc TEXT, updated INTEGER);
CREATE TABLE IF NOT EXISTS provider_grants (code TEXT PRIMARY KEY, provider TEXT, user_id INTEGER, redirect_uri TEXT,
  code_challenge TEXT, created INTEGER);
CREATE TABLE IF NOT EXISTS provider_tokens (token TEXT PRIMARY KEY, provider TEXT, kind TEXT, user_id INTEGER, created INTEGER);
CREATE TABLE IF NOT EXISTS uploads (path TEXT PRIMARY KEY, content_type TEXT, data BLOB);
CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS reports (post_id INTEGER, user_id INTEGER, reason TEXT, details TEXT, PRIMARY KEY(post_id, user_id));
)sql";

const char *const kTables[] = {"users", "sessions", "items", "seasons", "episodes", "volumes",
    "chapters", "pages", "people", "credits", "comments", "reactions", "comment_reactions",
    "follows", "badges", "user_badges", "notifications", "collections", "favorites", "history",
    "requests", "feedback", "xp_events", "statuses", "provider_grants", "provider_tokens",
    "uploads", "settings"};

// Owns one prepared statement and finalizes it on leaving scope, so early returns in the callers
// leak nothing. Copying is disabled because two owners would finalize the same handle.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        // SQLite compiles just the first statement of the text, and the null tail argument drops
        // the rest. SQL with several statements has to go through Store::run() instead.
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr)
            != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Tests the handle and not the error text: SQL that is empty or only a comment compiles
    // without an error but yields no handle.
    bool ok() const { return m_stmt != nullptr; }
    QString error() const { return m_error; }
    sqlite3_stmt *get() const { return m_stmt; }

    // Binds by position, so the list must follow the order of the question marks. A placeholder
    // without a value stays NULL. The variant's type picks the SQLite type, which columnValue()
    // later sees when it reads the value back.
    void bind(const QVariantList &params)
    {
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &v = params.at(i);
            // SQLite numbers parameters from 1 while the list counts from 0, so params[0] fills
            // the first question mark.
            const int at = i + 1;
            if (!v.isValid() || v.isNull()) {
                sqlite3_bind_null(m_stmt, at);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool:
                sqlite3_bind_int64(m_stmt, at, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                sqlite3_bind_int64(m_stmt, at, v.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(m_stmt, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy. The local byte array is gone
                // before the statement is stepped, so a borrowed pointer would dangle.
                sqlite3_bind_blob64(
                    m_stmt, at, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            // Strings, and other types without a case above, are stored as UTF-8 text through
            // QVariant's string conversion. A type that has no such conversion ends up as empty
            // text.
            default: {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text64(m_stmt, at, text.constData(), sqlite3_uint64(text.size()),
                    SQLITE_TRANSIENT, SQLITE_UTF8);
            }
            }
        }
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
    QString m_error;
};

// Goes by the type of the stored value and not by the declared column type, since SQLite lets the
// two differ. It needs a statement that is standing on a row.
QJsonValue columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        // Kept as a 64-bit integer, not turned into a double, so that large ids do not lose digits
        // above 2^53.
        return QJsonValue(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QJsonValue(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QJsonValue(QJsonValue::Null);
    // JSON has no binary type, so a blob leaves as Base64 text and the reader has to decode it.
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        return QJsonValue(
            QString::fromLatin1(QByteArray(data, sqlite3_column_bytes(stmt, column)).toBase64()));
    }
    // The explicit byte count keeps text whole even when it contains a zero byte.
    default:
        return QJsonValue(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                sqlite3_column_bytes(stmt, column)));
    }
}

} // namespace

Store::Store() = default;

Store::~Store()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool Store::run(const char *sql, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(message ? message : "unknown database error");
        // SQLite allocates the message, so it has to be released with sqlite3_free() after the
        // text has been copied.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Holds the lock for the whole start-up, including the nested scalar() and exec() calls, which
// works because the mutex is recursive. The seed path is remembered for later resets.
bool Store::open(const QString &databasePath, const QString &seedPath, QString *error)
{
    std::lock_guard lock(m_mutex);
    m_seedPath = seedPath;
    const QByteArray path = databasePath.toUtf8();
    if (sqlite3_open_v2(
            path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite normally provides a handle even when opening fails. The message is read from it
        // here, and the destructor closes it.
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    // The write-ahead log lets readers go on beside a writer. With synchronous off SQLite does not
    // wait for the disk, which is faster but can cost data when the machine loses power.
    if (!run("PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", error) || !createSchema(error))
        return false;
    // The users table alone decides whether the database counts as filled. A file with one user
    // keeps its contents, and a file with none gets the seed.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM users")) > 0)
        return true;
    return loadSeed(error);
}

bool Store::createSchema(QString *error)
{
    return run(kSchema, error);
}

// Other threads that use the store wait until the seed is back, because the lock covers both the
// deletion and the reload.
bool Store::reset(QString *error)
{
    std::lock_guard lock(m_mutex);
    if (!run("BEGIN", error))
        return false;
    for (const char *table : kTables) {
        // A table name cannot be bound as a parameter, so it is joined into the text; the names
        // come from the constant list above.
        const QString sql = QStringLiteral("DELETE FROM ") + QLatin1String(table);
        exec(sql);
    }
    // SQLite keeps the AUTOINCREMENT counters in this table. Without clearing it, new rows would
    // continue from the old highest ids and not from those of the seed.
    exec(QStringLiteral("DELETE FROM sqlite_sequence"));
    // The deletion is committed before the reload because loadSeed() begins a transaction of its
    // own, and SQLite does not allow a BEGIN inside another.
    if (!run("COMMIT", error))
        return false;
    return loadSeed(error);
}

QString Store::docText(const QJsonObject &doc)
{
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

// Reads and parses the file before the transaction begins, so an unreadable or malformed file
// returns with no transaction left open. One transaction around all the inserts also spares a
// commit per row. The caller must hold the lock.
bool Store::loadSeed(QString *error)
{
    QFile file(m_seedPath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the seed file ") + m_seedPath;
        return false;
    }
    QJsonParseError parseError;
    const QJsonObject seed = QJsonDocument::fromJson(file.readAll(), &parseError).object();
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("the seed file is not valid JSON: ") + parseError.errorString();
        return false;
    }
    if (!run("BEGIN", error))
        return false;

    // A section that is missing from the seed gives an empty array, so its loop simply does
    // nothing.
    const auto each = [&seed](const char *key) { return seed.value(QLatin1String(key)).toArray(); };
    // A key that is absent or not a whole number becomes 0, not NULL.
    const auto id = [](const QJsonObject &o, const char *key = "id") {
        return QVariant(o.value(QLatin1String(key)).toInteger());
    };
    // For optional references: a number is kept, while an absent key, a null or a string is stored
    // as NULL. A comment without `parent_id` thus gets NULL and not a reference to id 0.
    const auto nullableId = [](const QJsonObject &o, const char *key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isDouble() ? QVariant(v.toInteger()) : QVariant();
    };

    // The whole object goes into `doc`, including the fields that also have columns. When the row
    // is read, the column's value is the one that counts.
    for (const QJsonValue &v : each("users")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO users (id, username, email, doc) VALUES (?, ?, ?, ?)"),
            {id(o), o.value(QLatin1String("username")).toString(),
                o.value(QLatin1String("email")).toString(), docText(o)});
    }
    for (const QJsonValue &v : each("badges")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO badges (id, doc) VALUES (?, ?)"),
            {o.value(QLatin1String("id")).toString(), docText(o)});
    }
    // `current` has to be a number such as 1 in the seed. A JSON true is not a number and would be
    // stored as 0.
    for (const QJsonValue &v : each("user_badges")) {
        const QJsonObject o = v.toObject();
        exec(
            QStringLiteral("INSERT INTO user_badges (user_id, badge_id, current) VALUES (?, ?, ?)"),
            {id(o, "user_id"), o.value(QLatin1String("badge_id")).toString(), id(o, "current")});
    }
    // Each entry is a pair and not an object: [3, 7] means that user 3 follows user 7.
    for (const QJsonValue &v : each("follows")) {
        const QJsonArray pair = v.toArray();
        exec(QStringLiteral(
                 "INSERT INTO follows (follower, followee, created) VALUES (?, ?, '2026-01-01')"),
            {pair.at(0).toInteger(), pair.at(1).toInteger()});
    }
    for (const QJsonValue &v : each("people")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO people (id, doc) VALUES (?, ?)"), {id(o), docText(o)});
    }
    // Maps a seed section to the value of the `kind` column. All four sections land in one table
    // with one primary key, so an id may be used only once across them: a movie 5 rules out a post
    // 5.
    const std::pair<const char *, const char *> itemKinds[]
        = {{"movies", "movie"}, {"series", "series"}, {"mangas", "manga"}, {"posts", "post"}};
    for (const auto &[key, kind] : itemKinds) {
        for (const QJsonValue &v : each(key)) {
            const QJsonObject o = v.toObject();
            exec(QStringLiteral("INSERT INTO items (id, kind, user_id, doc) VALUES (?, ?, ?, ?)"),
                {id(o), QLatin1String(kind), nullableId(o, "user_id"), docText(o)});
        }
    }
    for (const QJsonValue &v : each("seasons")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral(
                 "INSERT INTO seasons (id, series_id, season_number, doc) VALUES (?, ?, ?, ?)"),
            {id(o), id(o, "series_id"), id(o, "season_number"), docText(o)});
    }
    for (const QJsonValue &v : each("episodes")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO episodes (id, series_id, season_id, season_number, "
                            "episode_number, doc) VALUES (?, ?, ?, ?, ?, ?)"),
            {id(o), id(o, "series_id"), id(o, "season_id"), id(o, "season_number"),
                id(o, "episode_number"), docText(o)});
    }
    for (const QJsonValue &v : each("volumes")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO volumes (id, manga_id, doc) VALUES (?, ?, ?)"),
            {id(o), id(o, "manga_id"), docText(o)});
    }
    // Page ids run on across chapters while `page_index` restarts at 0. With chapters of 3 and 2
    // pages, the ids are 1 to 3 and 4 to 5, and the indexes 0 to 2 and 0 to 1.
    qint64 pageId = 1;
    for (const QJsonValue &v : each("chapters")) {
        QJsonObject o = v.toObject();
        // take() removes the count from the object, so it steers the page rows below but does not
        // appear in the chapter's stored document.
        const qint64 pageCount = o.take(QLatin1String("page_count")).toInteger();
        exec(QStringLiteral(
                 "INSERT INTO chapters (id, manga_id, volume_id, doc) VALUES (?, ?, ?, ?)"),
            {id(o), id(o, "manga_id"), id(o, "volume_id"), docText(o)});
        for (qint64 index = 0; index < pageCount; ++index, ++pageId) {
            // Cycles through the picture numbers 1 to 12: page 1 uses picture 2, page 11 uses
            // picture 12, page 12 uses picture 1.
            const qint64 picture = (pageId % 12) + 1;
            exec(QStringLiteral("INSERT INTO pages (id, chapter_id, page_index, image_url) "
                                "VALUES (?, ?, ?, ?)"),
                {pageId, id(o), index,
                    QStringLiteral("public/upload/manga/page_%1.jpg").arg(picture)});
        }
    }
    for (const QJsonValue &v : each("credits")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO credits (content_id, person_id, doc) VALUES (?, ?, ?)"),
            {id(o, "content_id"), id(o, "person_id"), docText(o)});
    }
    for (const QJsonValue &v : each("comments")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO comments (id, post_id, parent_id, user_id, doc) "
                            "VALUES (?, ?, ?, ?, ?)"),
            {id(o), id(o, "post_id"), nullableId(o, "parent_id"), id(o, "user_id"), docText(o)});
    }
    for (const QJsonValue &v : each("reactions")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO reactions (item_id, user_id, reaction) VALUES (?, ?, ?)"),
            {id(o, "item_id"), id(o, "user_id"), o.value(QLatin1String("reaction")).toString()});
    }
    for (const QJsonValue &v : each("comment_reactions")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral(
                 "INSERT INTO comment_reactions (comment_id, user_id, reaction) VALUES (?, ?, ?)"),
            {id(o, "comment_id"), id(o, "user_id"), o.value(QLatin1String("reaction")).toString()});
    }
    for (const QJsonValue &v : each("notifications")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral(
                 "INSERT INTO notifications (id, user_id, is_read, doc) VALUES (?, ?, ?, ?)"),
            {id(o), id(o, "user_id"), o.value(QLatin1String("is_read")).toBool(), docText(o)});
    }
    // These tables share the columns id, user_id and doc, and each seed section has the same name
    // as its table, so one loop serves them all.
    const char *const ownedTables[] = {"collections", "requests", "feedback"};
    for (const char *table : ownedTables) {
        for (const QJsonValue &v : each(table)) {
            const QJsonObject o = v.toObject();
            exec(QStringLiteral("INSERT INTO ") + QLatin1String(table)
                    + QStringLiteral(" (id, user_id, doc) VALUES (?, ?, ?)"),
                {id(o), id(o, "user_id"), docText(o)});
        }
    }
    for (const QJsonValue &v : each("favorites")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO favorites (user_id, content_id, created) "
                            "VALUES (?, ?, '2026-01-01')"),
            {id(o, "user_id"), id(o, "content_id")});
    }
    for (const QJsonValue &v : each("history")) {
        const QJsonObject o = v.toObject();
        exec(QStringLiteral("INSERT INTO history (user_id, content_id, episode_id, progress, "
                            "updated) VALUES (?, ?, ?, ?, ?)"),
            {id(o, "user_id"), id(o, "content_id"), nullableId(o, "episode_id"),
                o.value(QLatin1String("progress")).toDouble(),
                o.value(QLatin1String("updated")).toString()});
    }
    // The release record is a single object stored as JSON text under one key. When the seed has
    // none, the stored text is an empty object.
    exec(QStringLiteral("INSERT INTO settings (key, value) VALUES ('release', ?)"),
        {docText(seed.value(QLatin1String("release")).toObject())});
    return run("COMMIT", error);
}

// Collects all rows before it returns, so no open statement outlives the lock. SQL that does not
// compile is logged and gives an empty array, which the caller cannot tell from a query without
// matches.
QJsonArray Store::select(const QString &sql, const QVariantList &params) const
{
    std::lock_guard lock(m_mutex);
    QJsonArray rows;
    Statement stmt(m_db, sql);
    if (!stmt.ok()) {
        qWarning("navro_devservice: SQL error: %s", qPrintable(stmt.error()));
        return rows;
    }
    stmt.bind(params);
    const int columns = sqlite3_column_count(stmt.get());
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        QJsonObject row;
        for (int c = 0; c < columns; ++c) {
            // This is the name after any AS alias, so an alias decides the key in the result. A
            // column has to be called exactly `doc` to be unpacked.
            const QLatin1String name(sqlite3_column_name(stmt.get(), c));
            if (name == QLatin1String("doc")) {
                const QJsonObject doc = QJsonDocument::fromJson(
                    QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), c)),
                        sqlite3_column_bytes(stmt.get(), c)))
                                            .object();
                for (auto it = doc.begin(); it != doc.end(); ++it) {
                    // Together with the overwriting insert below, this makes a plain column win
                    // whichever side of `doc` it is selected on: an earlier column is left alone
                    // here, and a later one replaces the document's value.
                    if (!row.contains(it.key()))
                        row.insert(it.key(), it.value());
                }
            } else {
                row.insert(name, columnValue(stmt.get(), c));
            }
        }
        rows.append(row);
    }
    return rows;
}

// Runs the full query and keeps its first row, so a query that can match many rows should carry
// its own LIMIT.
std::optional<QJsonObject> Store::selectOne(const QString &sql, const QVariantList &params) const
{
    const QJsonArray rows = select(sql, params);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().toObject();
}

// Reads the first column of the first row as an integer. The result is 0 for a real zero, for
// NULL, for no row and for SQL that does not compile, so it suits counts better than lookups.
qint64 Store::scalar(const QString &sql, const QVariantList &params) const
{
    std::lock_guard lock(m_mutex);
    Statement stmt(m_db, sql);
    if (!stmt.ok())
        return 0;
    stmt.bind(params);
    if (sqlite3_step(stmt.get()) != SQLITE_ROW)
        return 0;
    return sqlite3_column_int64(stmt.get(), 0);
}

// Gives -1 on failure, which keeps it apart from an UPDATE or DELETE that matched nothing and
// gives 0.
qint64 Store::exec(const QString &sql, const QVariantList &params)
{
    std::lock_guard lock(m_mutex);
    Statement stmt(m_db, sql);
    if (!stmt.ok()) {
        qWarning("navro_devservice: SQL error: %s", qPrintable(stmt.error()));
        return -1;
    }
    stmt.bind(params);
    const int rc = sqlite3_step(stmt.get());
    // A row is accepted as well as completion, because a statement with a RETURNING clause
    // delivers one on its first step.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        qWarning("navro_devservice: SQL error: %s", sqlite3_errmsg(m_db));
        return -1;
    }
    // Both results belong to the connection and not to the statement, so they must be read before
    // the lock is released, or another thread's insert could replace them. Leading blanks and
    // letter case do not matter to the test.
    if (sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
        return sqlite3_last_insert_rowid(m_db);
    return sqlite3_changes(m_db);
}

// An empty kind matches any item. With a kind given, an id that belongs to another kind gives
// nullopt.
std::optional<QJsonObject> Store::item(qint64 id, const QString &kind) const
{
    if (kind.isEmpty())
        return selectOne(
            QStringLiteral("SELECT doc, id, kind AS item_kind FROM items WHERE id = ?"), {id});
    return selectOne(
        QStringLiteral("SELECT doc, id, kind AS item_kind FROM items WHERE id = ? AND kind = ?"),
        {id, kind});
}

// Works in two steps because SQLite assigns the id only on insertion: the row is written first,
// then the document is stored again with its `id` key. The lock spans both, so no other user of
// the store sees the document without it.
qint64 Store::insertItem(const QString &kind, QJsonObject doc)
{
    std::lock_guard lock(m_mutex);
    const qint64 id
        = exec(QStringLiteral("INSERT INTO items (kind, user_id, doc) VALUES (?, ?, ?)"),
            {kind,
                doc.contains(QLatin1String("user_id"))
                    ? QVariant(doc.value(QLatin1String("user_id")).toInteger())
                    : QVariant(),
                docText(doc)});
    doc.insert(QLatin1String("id"), id);
    updateDoc(QStringLiteral("items"), id, doc);
    return id;
}

// Replaces only the document and leaves the searchable columns as they are. Since select() prefers
// columns, a new `username` written here alone would not show up; the column needs its own UPDATE.
// The table must have both an `id` and a `doc` column.
void Store::updateDoc(const QString &table, qint64 id, const QJsonObject &doc)
{
    // `table` is always one of this program's own table names, never request input.
    exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET doc = ? WHERE id = ?"),
        {docText(doc), id});
}

} // namespace navro::devservice
