#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <mutex>
#include <optional>

struct sqlite3;

namespace navro::devservice {

// The stand-in's state: one SQLite database (a file, or in memory) filled from the seed file.
// Rows keep their searchable fields in columns and the rest of the record as JSON text in a `doc`
// column. Every statement binds its values; nothing from a request is spliced into SQL text.
class Store
{
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Opens (creating when needed) the database and loads the seed when it is empty.
    bool open(const QString &databasePath, const QString &seedPath, QString *error);
    // Throws every row away and loads the seed again.
    bool reset(QString *error);

    // The lock that request handlers hold while they read and write.
    std::recursive_mutex &mutex() { return m_mutex; }

    // Rows as objects: a `doc` column is decoded and its keys come first; every other column is
    // added under its own name (overriding the document's key of the same name).
    QJsonArray select(const QString &sql, const QVariantList &params = {}) const;
    std::optional<QJsonObject> selectOne(const QString &sql, const QVariantList &params = {}) const;
    qint64 scalar(const QString &sql, const QVariantList &params = {}) const;
    // Runs a statement; returns the last inserted row id (or the change count for other
    // statements).
    qint64 exec(const QString &sql, const QVariantList &params = {});

    // A record of the `items` table (movies, series, manga and posts share its id sequence).
    std::optional<QJsonObject> item(qint64 id, const QString &kind = {}) const;
    qint64 insertItem(const QString &kind, QJsonObject doc);
    void updateDoc(const QString &table, qint64 id, const QJsonObject &doc);

    static QString docText(const QJsonObject &doc);

private:
    bool createSchema(QString *error);
    bool loadSeed(QString *error);
    bool run(const char *sql, QString *error);

    sqlite3 *m_db = nullptr;
    QString m_seedPath;
    mutable std::recursive_mutex m_mutex;
};

} // namespace navro::devservice
