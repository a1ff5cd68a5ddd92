/*
 * Holds the settings as one JSON object in memory and mirrors it to disk. open() loads the file
 * once; after that getters read memory alone, through typedValue(), and setters go through put(),
 * which changes memory and then saves the whole object. Each value is wrapped with its type name,
 * and that is how a getter tells a value of its own type from another. If the file could not be
 * opened at load, a flag blocks saving for the life of the object.
 */
#include "app/platform/preferences.h"

#include "app/core/common/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace navro::platform {

namespace {

// Every entry is {"<type>": value}. Integers are stored as decimal text so that all 64 bits
// survive the JSON number type.
const QString typeBool = QStringLiteral("bool");
const QString typeInt = QStringLiteral("int");
const QString typeDouble = QStringLiteral("double");
const QString typeString = QStringLiteral("string");
const QString typeStringList = QStringLiteral("stringList");

constexpr const char *logPrefix = "[Preferences] ";

} // namespace

std::unique_ptr<Preferences> Preferences::open(const QString &filePath)
{
    // The constructor is private, which std::make_unique could not call.
    std::unique_ptr<Preferences> store(new Preferences(filePath));
    store->load();
    return store;
}

Preferences::Preferences(QString filePath)
    : m_filePath(std::move(filePath))
{ }

// Ends in one of three states: values loaded, an empty store that may write (the file was missing
// or damaged), or an empty store that may not (the file could not be opened).
void Preferences::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Held by another program, say: the file is left as it is for this run (writing it from
        // an empty store would lose every setting in it); changes stay in memory.
        m_readOnly = true;
        log(logPrefix, QStringLiteral("cannot read the preference file; keeping it unchanged"));
        return;
    }
    const QByteArray content = file.readAll();
    // Closed before the rename below, because Windows can refuse to rename an open file.
    file.close();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    // Valid JSON is not enough: a top-level array counts as damaged, and so does an empty file,
    // which fails to parse.
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        m_values = document.object();
        return;
    }
    // Keep the damaged file for inspection and start empty.
    const QString aside = m_filePath + QStringLiteral(".corrupt-")
        + QString::number(QDateTime::currentMSecsSinceEpoch());
    // QFile::rename() does not overwrite an existing file, so the milliseconds in the name keep
    // earlier damaged copies. If the rename fails, the damaged file is removed instead.
    if (!QFile::rename(m_filePath, aside))
        QFile::remove(m_filePath);
    log(logPrefix, QStringLiteral("the preference file was damaged; it was set aside"));
}

std::optional<QJsonValue> Preferences::typedValue(const QString &key, const QString &type) const
{
    const QJsonValue entry = m_values.value(key);
    if (!entry.isObject())
        return std::nullopt;
    const QJsonObject object = entry.toObject();
    // The entry must hold exactly one member, named after the requested type. {"int":"5"} gives
    // "5" when asked for as "int" and nothing when asked for as "string". The type names are thus
    // part of the file format: changing one makes stored entries read as missing.
    if (object.size() != 1 || !object.contains(type))
        return std::nullopt;
    return object.value(type);
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const auto value = typedValue(key, typeBool);
    // The type name alone is not trusted: an edited file may hold {"bool":"yes"}, which reads as
    // missing.
    if (!value || !value->isBool())
        return std::nullopt;
    return value->toBool();
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    const auto value = typedValue(key, typeInt);
    if (!value || !value->isString())
        return std::nullopt;
    bool ok = false;
    // Text that is not a whole decimal number, or lies outside the 64-bit range, clears ok and
    // reads as missing rather than as 0.
    const qint64 number = value->toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<double> Preferences::getDouble(const QString &key) const
{
    const auto value = typedValue(key, typeDouble);
    // JSON has one number type, so a value saved as 2.0 and written as 2 still passes this test.
    if (!value || !value->isDouble())
        return std::nullopt;
    return value->toDouble();
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    const auto value = typedValue(key, typeString);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toString();
}

std::optional<QStringList> Preferences::getStringList(const QString &key) const
{
    const auto value = typedValue(key, typeStringList);
    if (!value || !value->isArray())
        return std::nullopt;
    QStringList list;
    const QJsonArray array = value->toArray();
    for (const QJsonValue &item : array) {
        // One item that is not text makes the whole list read as missing, so callers do not get a
        // shortened list.
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

bool Preferences::put(const QString &key, const QString &type, const QJsonValue &value)
{
    // Memory changes before the save, so getters see the new value even when this returns false,
    // and a later successful save writes it too. Inserting replaces the whole entry, including its
    // old type name.
    m_values.insert(key, QJsonObject {{type, value}});
    return save();
}

bool Preferences::setBool(const QString &key, bool value)
{
    return put(key, typeBool, value);
}

bool Preferences::setInt(const QString &key, qint64 value)
{
    return put(key, typeInt, QString::number(value));
}

bool Preferences::setDouble(const QString &key, double value)
{
    return put(key, typeDouble, value);
}

bool Preferences::setString(const QString &key, const QString &value)
{
    return put(key, typeString, value);
}

bool Preferences::setStringList(const QString &key, const QStringList &value)
{
    return put(key, typeStringList, QJsonArray::fromStringList(value));
}

bool Preferences::remove(const QString &key)
{
    // An absent key counts as success without touching the disk, even in a store that may not
    // write.
    if (!m_values.contains(key))
        return true;
    m_values.remove(key);
    return save();
}

bool Preferences::contains(const QString &key) const
{
    // Looks at the key alone, so it can be true where a getter returns nothing because the type
    // differs.
    return m_values.contains(key);
}

QStringList Preferences::keys() const
{
    return m_values.keys();
}

bool Preferences::save() const
{
    // Tested before anything touches the disk, so the file that could not be read keeps its
    // content.
    if (m_readOnly)
        return false;
    const QFileInfo info(m_filePath);
    QDir().mkpath(info.absolutePath());
    // QSaveFile writes to a temporary file, and commit() puts it in place of the old one; a crash
    // or an early return before that leaves the old settings intact.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        log(logPrefix, QStringLiteral("cannot write the preference file"));
        return false;
    }
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Compact));
    // commit() also fails if an earlier write failed, so this one test covers the write above.
    if (!file.commit()) {
        log(logPrefix, QStringLiteral("cannot write the preference file"));
        return false;
    }
    return true;
}

} // namespace navro::platform
