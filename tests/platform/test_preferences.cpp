/*
 * Checks a typed key-value store kept in a JSON file: values written through one store object are
 * read back through the same object or a second one opened on the same path. The tests share one
 * temporary folder, which is emptied before each run, so they can count the files a store leaves
 * behind. Damaged files, foreign entries and an unwritable location are set up by writing plain
 * files first and opening the store afterwards.
 */
#include "app/platform/preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using navro::platform::Preferences;

class PreferencesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString filePath() const { return m_dir.filePath(QStringLiteral("preferences.json")); }

    // Opening with WriteOnly truncates any earlier content, and the file is closed when it goes
    // out of scope, so a store opened afterwards sees all the bytes.
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    // Runs before each slot and each data row. Without it, a file set aside by one damaged-file
    // row would still be there for the next, and the count of exactly one would fail.
    void init()
    {
        QFile::remove(filePath());
        const auto leftovers = QDir(m_dir.path()).entryList(QDir::Files);
        for (const QString &name : leftovers)
            QFile::remove(m_dir.filePath(name));
    }

    // Every type survives a reopen of the file, and reading it as any other type gives nothing.
    void valuesSurviveReopenAndKeepTheirType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("bool") << "bool";
        QTest::newRow("int") << "int";
        QTest::newRow("double") << "double";
        QTest::newRow("string") << "string";
        QTest::newRow("stringList") << "stringList";
    }

    void valuesSurviveReopenAndKeepTheirType()
    {
        QFETCH(QString, type);
        const QString key = QStringLiteral("some.key");
        {
            // The inner block destroys the first store before the second opens, so the values
            // checked below can only have come from the file.
            auto store = Preferences::open(filePath());
            bool saved = false;
            // The values are picked to expose lossy storage: the largest qint64,
            // 9223372036854775807, would be rounded if kept as a JSON double, the string holds a
            // non-ASCII letter, and the list ends in an empty element that must not be dropped.
            if (type == QLatin1String("bool"))
                saved = store->setBool(key, true);
            else if (type == QLatin1String("int"))
                saved = store->setInt(key, std::numeric_limits<qint64>::max());
            else if (type == QLatin1String("double"))
                saved = store->setDouble(key, 1.25);
            else if (type == QLatin1String("string"))
                saved = store->setString(key, QStringLiteral("tēxt"));
            else
                saved = store->setStringList(key, {QStringLiteral("a"), QString()});
            QVERIFY(saved);
        }
        auto store = Preferences::open(filePath());
        QVERIFY(store->contains(key));
        // Exactly one of these five getters may answer. For the "int" row getInt has a value and
        // the other four are empty, so even getDouble does not convert.
        QCOMPARE(store->getBool(key).has_value(), type == QLatin1String("bool"));
        QCOMPARE(store->getInt(key).has_value(), type == QLatin1String("int"));
        QCOMPARE(store->getDouble(key).has_value(), type == QLatin1String("double"));
        QCOMPARE(store->getString(key).has_value(), type == QLatin1String("string"));
        QCOMPARE(store->getStringList(key).has_value(), type == QLatin1String("stringList"));
        // Only the getter matching the row is dereferenced, as the others hold no value.
        if (type == QLatin1String("bool"))
            QCOMPARE(*store->getBool(key), true);
        else if (type == QLatin1String("int"))
            QCOMPARE(*store->getInt(key), std::numeric_limits<qint64>::max());
        else if (type == QLatin1String("double"))
            QCOMPARE(*store->getDouble(key), 1.25);
        else if (type == QLatin1String("string"))
            QCOMPARE(*store->getString(key), QStringLiteral("tēxt"));
        else
            QCOMPARE(*store->getStringList(key), QStringList({QStringLiteral("a"), QString()}));
    }

    void setReplacesAnyTypeAndRemoveForgets()
    {
        auto store = Preferences::open(filePath());
        QVERIFY(!store->getBool(QStringLiteral("k")).has_value());
        QVERIFY(store->setString(QStringLiteral("k"), QStringLiteral("x")));
        // A key holds one value of one type: storing -7 discards the string "x" instead of keeping
        // both side by side.
        QVERIFY(store->setInt(QStringLiteral("k"), -7));
        QVERIFY(!store->getString(QStringLiteral("k")).has_value());
        QCOMPARE(*store->getInt(QStringLiteral("k")), -7);
        QVERIFY(store->remove(QStringLiteral("k")));
        // Removing a key that was never set counts as success, so callers need not check for it
        // first.
        QVERIFY(store->remove(QStringLiteral("never-set")));
        QVERIFY(!store->contains(QStringLiteral("k")));
        // A second store opened on the path shows that the removal reached the file and not just
        // the memory of the first.
        QVERIFY(!Preferences::open(filePath())->contains(QStringLiteral("k")));
    }

    // A file that is not this store's format is set aside and the store starts empty; entries
    // written by someone else in a foreign shape read as missing.
    void damagedFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{\"a\": {\"bool\": tr");
        // Valid JSON is not enough: the top level must be an object, so an array is treated as
        // damage.
        QTest::newRow("array") << QByteArray("[1, 2]");
        // An existing file of zero bytes is damaged, whereas a file that does not exist is a
        // normal first start and leaves nothing set aside.
        QTest::newRow("empty") << QByteArray("");
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3);
    }

    void damagedFileIsSetAside()
    {
        QFETCH(QByteArray, content);
        writeFile(filePath(), content);
        auto store = Preferences::open(filePath());
        QVERIFY(store->keys().isEmpty());
        const QStringList aside
            = QDir(m_dir.path()).entryList({QStringLiteral("preferences.json.corrupt-*")});
        QCOMPARE(aside.size(), 1);
        // Setting the old file aside must leave the path usable, so a new value can be saved and
        // read back by another store.
        QVERIFY(store->setBool(QStringLiteral("after"), true));
        QCOMPARE(*Preferences::open(filePath())->getBool(QStringLiteral("after")), true);
    }

    void foreignEntriesReadAsMissing()
    {
        // An entry is an object with a single type name as its key, as in "ok". The others break
        // that: "plain" is a bare value, "two" names two types, "badint" holds text that is no
        // number, and one number in "mixedlist" voids the whole list.
        writeFile(filePath(),
            R"({"plain": true, "two": {"bool": true, "int": "1"}, "badint": {"int": "x"},
                      "mixedlist": {"stringList": ["a", 1]}, "ok": {"bool": false}})");
        auto store = Preferences::open(filePath());
        QVERIFY(!store->getBool(QStringLiteral("plain")).has_value());
        QVERIFY(!store->getBool(QStringLiteral("two")).has_value());
        QVERIFY(!store->getInt(QStringLiteral("badint")).has_value());
        QVERIFY(!store->getStringList(QStringLiteral("mixedlist")).has_value());
        // Bad neighbours do not spoil a good entry, and the file as a whole is still accepted.
        QCOMPARE(*store->getBool(QStringLiteral("ok")), false);
    }

    // Saving replaces the file atomically and leaves no temporary files behind.
    void saveLeavesOnlyTheFile()
    {
        auto store = Preferences::open(filePath());
        // Each set saves at once, so this makes twenty replacements of the file, and a single
        // leftover from any of them would show in the listing below.
        for (int i = 0; i < 20; ++i)
            QVERIFY(store->setInt(QStringLiteral("n"), i));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList {"preferences.json"});
    }

    // A file that cannot be written keeps the value in memory and reports the failure (the
    // store's folder cannot be made because a plain file holds its name).
    void unwritableFileReportsFailure()
    {
        writeFile(m_dir.filePath(QStringLiteral("blocker")), "x");
        // Opening succeeds even though the path can never exist; the failure shows only in the
        // result of the first save.
        auto store = Preferences::open(m_dir.filePath(QStringLiteral("blocker/preferences.json")));
        QVERIFY(!store->setBool(QStringLiteral("k"), true));
        QCOMPARE(*store->getBool(QStringLiteral("k")), true);
    }
};

QTEST_GUILESS_MAIN(PreferencesTest)
#include "test_preferences.moc"
