#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace navro::platform {

// The application's key-value preference store: typed values (bool, integer, double, text, text
// list) kept apart, held in memory and saved as one JSON file that is replaced atomically on
// every change. A value of another type than the one asked for reads as missing. A file that
// cannot be read as this store's format is renamed aside and the store starts empty.
class Preferences
{
public:
    // Opens (or starts) the store kept in filePath. Never fails: a corrupt file gives an empty
    // store (the file is kept aside as "<file>.corrupt-<time>"); a file that exists but cannot be
    // read gives an empty store that never writes it (every setter then returns false).
    static std::unique_ptr<Preferences> open(const QString &filePath);

    QString filePath() const { return m_filePath; }

    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    // Each setter replaces any earlier value of the key (of any type) and saves the file; the
    // result is false when the file could not be written (the value is kept in memory).
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool setDouble(const QString &key, double value);
    bool setString(const QString &key, const QString &value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);
    bool contains(const QString &key) const;
    QStringList keys() const;

private:
    explicit Preferences(QString filePath);
    void load();
    bool put(const QString &key, const QString &type, const QJsonValue &value);
    std::optional<QJsonValue> typedValue(const QString &key, const QString &type) const;
    bool save() const;

    QString m_filePath;
    QJsonObject m_values;
    // The file exists but could not be read at start: it is never written over.
    bool m_readOnly = false;
};

} // namespace navro::platform
