// The settings, storage and feedback rules as tables.
#include "app/settings/feedback_rules.h"
#include "app/settings/settings_rules.h"
#include "app/settings/storage_rules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace navro::settings;

// Checks the pure rules behind the settings, storage and feedback pages: text formatting, status
// and priority colours, submission parsing, form validation, and the choice of download folder.
// Most rules are tables, where a _data slot supplies named rows and the slot of the same name
// fetches one row, calls one function and compares the result. The rest are short lists of direct
// comparisons. No state is shared between slots, so they can run in any order.
class TestSettingsRules : public QObject
{
    Q_OBJECT

private slots:
    void byteSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Zero and negative sizes share a fixed answer in MB; the smallest unit, B, starts at one
        // byte.
        QTest::newRow("nothing") << 0ll << "0.0 MB";
        QTest::newRow("below nothing") << -5ll << "0.0 MB";
        QTest::newRow("one byte") << 1ll << "1.0 B";
        // The last value before the unit changes, since a step is 1024 and not 1000.
        QTest::newRow("1023 bytes") << 1023ll << "1023.0 B";
        // 1536 / 1024 = 1.5, so the size moves up one unit and keeps one decimal.
        QTest::newRow("1536 bytes") << 1536ll << "1.5 KB";
        QTest::newRow("a mebibyte") << 1048576ll << "1.0 MB";
        QTest::newRow("five gibibytes") << 5368709120ll << "5.0 GB";
        // 1125899906842624 is 1024 to the fifth power. Three times that is 3 * 1024 = 3072 TB,
        // because TB is the largest unit and the number simply grows.
        QTest::newRow("beyond TB stays TB") << 1125899906842624ll * 3 << "3072.0 TB";
    }
    void byteSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatByteSize(bytes), text);
    }

    void speedLabel_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("label");
        // Whole speeds keep one decimal, so 1.0 does not shrink to "1x".
        QTest::newRow("1") << 1.0 << "1.0x";
        QTest::newRow("2") << 2.0 << "2.0x";
        QTest::newRow("1.5") << 1.5 << "1.5x";
        // A second decimal appears when the value needs it: rounding to one place would turn 0.75
        // into 0.8.
        QTest::newRow("0.75") << 0.75 << "0.75x";
        QTest::newRow("1.25") << 1.25 << "1.25x";
        QTest::newRow("0.5") << 0.5 << "0.5x";
    }
    void speedLabel()
    {
        QFETCH(double, speed);
        QFETCH(QString, label);
        QCOMPARE(formatSpeedLabel(speed), label);
    }

    void statusStyle_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        // Two server statuses share one label and colour, as do "rejected" and "declined" further
        // down.
        QTest::newRow("resolved") << "resolved"
                                  << "Approved / Fixed" << QColor(0x22, 0xC5, 0x5E);
        QTest::newRow("approved") << "approved"
                                  << "Approved / Fixed" << QColor(0x22, 0xC5, 0x5E);
        // Case is ignored when a status is matched.
        QTest::newRow("in progress, capitals") << "IN_PROGRESS"
                                               << "In Progress" << QColor(0x3B, 0x82, 0xF6);
        QTest::newRow("under review") << "under_review"
                                      << "Under Review" << QColor(0x8B, 0x5C, 0xF6);
        QTest::newRow("rejected") << "rejected"
                                  << "Declined" << QColor(0xEF, 0x44, 0x44);
        QTest::newRow("declined") << "Declined"
                                  << "Declined" << QColor(0xEF, 0x44, 0x44);
        QTest::newRow("pending") << "pending"
                                 << "Pending Review" << QColor(0xF5, 0x9E, 0x0B);
        // An unrecognised status falls back to the pending style, so a new server value still gets
        // a readable label.
        QTest::newRow("anything else") << "open"
                                       << "Pending Review" << QColor(0xF5, 0x9E, 0x0B);
    }
    void statusStyle()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        // The expected style is built from both columns, so label and colour are compared in one
        // step.
        QCOMPARE(submissionStatusStyle(status), (SubmissionStatusStyle {label, colour}));
    }

    void priorityColour_data()
    {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("critical") << "CRITICAL" << QColor(0xEF, 0x44, 0x44);
        QTest::newRow("high") << "high" << QColor(0xFF, 0xAB, 0x40);
        QTest::newRow("medium") << "medium" << QColor(0xF5, 0x9E, 0x0B);
        QTest::newRow("low") << "low" << QColor(0x22, 0xC5, 0x5E);
        // An unknown priority takes the colour of "low", not that of "medium".
        QTest::newRow("unknown") << "whenever" << QColor(0x22, 0xC5, 0x5E);
    }
    void priorityColour()
    {
        QFETCH(QString, priority);
        QFETCH(QColor, colour);
        QCOMPARE(submissionPriorityColor(priority), colour);
    }

    void submissionDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The date is not moved to local time: in a zone at +05:30 this instant is already 05:00
        // on 6 March.
        QTest::newRow("UTC keeps the UTC date") << "2024-03-05T23:30:00Z"
                                                << "2024-03-05";
        // The date is the one written in the text. As an instant this is 18:00 UTC, which a zone
        // six or more hours ahead would show as 6 March.
        QTest::newRow("an offset keeps the stated date") << "2024-03-05T23:30:00+05:30"
                                                         << "2024-03-05";
        QTest::newRow("fractions") << "2024-03-05T01:02:03.456Z"
                                   << "2024-03-05";
        QTest::newRow("a space before the time") << "2024-03-05 10:00:00"
                                                 << "2024-03-05";
        QTest::newRow("date only") << "2024-12-31"
                                   << "2024-12-31";
        // Text that is not a date comes back unchanged instead of being blanked.
        QTest::newRow("not a date") << "yesterday"
                                    << "yesterday";
        // February 2024 had 29 days, so this fails as a date, and the whole text returns, not just
        // its first ten characters.
        QTest::newRow("an impossible date") << "2024-02-30T10:00:00Z"
                                            << "2024-02-30T10:00:00Z";
        QTest::newRow("empty") << ""
                               << "";
    }
    void submissionDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(formatSubmissionDate(text), shown);
    }

    void submissionRecord()
    {
        // Text that does not parse as JSON gives an empty object here, so a slip in a literal
        // would show up as missing fields and not as a parse error.
        const auto read = [](const char *json) {
            return Submission::fromJson(QJsonDocument::fromJson(json).object());
        };
        const Submission full
            = read("{\"type\":\"bug\",\"title\":\"T\",\"status\":\"IN_PROGRESS\",             "
                   "\"progress_pct\":57.9,\"priority\":\"high\",\"admin_notes\":\" "
                   "\",\"created_at\":\"2024-03-05\"}");
        // The status is put into lower case while reading, whatever case the server sent.
        QCOMPARE(full.status, QStringLiteral("in_progress"));
        // The fraction is cut off, not rounded: 57.9 gives 57, where rounding would give 58.
        QCOMPARE(full.progress, 57);
        QCOMPARE(full.priority, std::optional(QStringLiteral("high")));
        // Here progress is a string and not a number. It is not converted, so the result is 0 and
        // not 40.
        const Submission bare = read("{\"type\":\"feature\",\"progress_pct\":\"40\"}");
        QCOMPARE(bare.status, QStringLiteral("pending"));
        // A missing title is nullopt, while a missing description or creation date is an empty
        // string, so callers test them differently.
        QCOMPARE(bare.title, std::nullopt);
        QCOMPARE(bare.progress, 0);
        QCOMPARE(bare.description, QString());
        QCOMPARE(bare.createdAt, QString());
    }

    void formRules()
    {
        // A title of spaces counts as empty.
        QCOMPARE(bugTitleError(QStringLiteral("   ")),
            std::optional(QStringLiteral("Please describe the issue")));
        QCOMPARE(
            featureTitleError(QString()), std::optional(QStringLiteral("Please enter a title")));
        // One letter is enough for a title, and nullopt means there is no error. The minimum
        // length applies to descriptions.
        QCOMPARE(bugTitleError(QStringLiteral("x")), std::nullopt);
        // Ten spaces and one letter are one character.
        QCOMPARE(descriptionError(QStringLiteral("          a")),
            std::optional(QStringLiteral("Please provide at least 10 characters")));
        // Nine characters, one short of the limit.
        QCOMPARE(descriptionError(QStringLiteral("123456789")),
            std::optional(QStringLiteral("Please provide at least 10 characters")));
        // Twelve characters as typed, but exactly ten once the outer spaces are removed, which is
        // the shortest text accepted.
        QCOMPARE(descriptionError(QStringLiteral(" 1234567890 ")), std::nullopt);
    }

    void filters()
    {
        const QList<QJsonObject> all {QJsonObject {{"type", "bug"}},
            QJsonObject {{"type", "feature"}}, QJsonObject {{"type", "bug"}},
            QJsonObject {{"type", "idea"}}};
        // The "all" filter counts the "idea" record too, though no filter tested here names that
        // type, so the total of 4 exceeds bug plus feature, 2 + 1.
        QCOMPARE(countSubmissions(all, QStringLiteral("all")), 4);
        QCOMPARE(countSubmissions(all, QStringLiteral("bug")), 2);
        QCOMPARE(countSubmissions(all, QStringLiteral("feature")), 1);
        QCOMPARE(filterSubmissions(all, QStringLiteral("bug")).size(), 2);
    }

    void defaultFolder_data()
    {
        QTest::addColumn<QString>("profile"); // "-": not set
        QTest::addColumn<QString>("folder");
        QTest::newRow("a profile") << "C:\\Users\\A"
                                   << "C:\\Users\\A\\Videos\\navro";
        // An empty profile is treated like a missing one. Joining it as it stands would give a
        // path with no user folder in front.
        QTest::newRow("an empty profile") << ""
                                          << "C:\\navro";
        QTest::newRow("no profile") << "-"
                                    << "C:\\navro";
    }
    void defaultFolder()
    {
        QFETCH(QString, profile);
        QFETCH(QString, folder);
        // A table cell cannot be left unset, so "-" is turned into nullopt here; this keeps "not
        // set" apart from "set but empty".
        QCOMPARE(
            windowsDefaultDownloadFolder(profile == "-" ? std::nullopt : std::optional(profile)),
            folder);
    }

    // Only a folder inside the user's own Documents or OneDrive folder is replaced, and only when
    // the user did not pick it.
    void replacedFolder_data()
    {
        QTest::addColumn<QString>("stored"); // "-": none stored
        QTest::addColumn<bool>("picked");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("none stored") << "-" << false << true;
        // A blank path counts as nothing stored, so the default takes its place.
        QTest::newRow("blank") << "  " << false << true;
        QTest::newRow("inside Documents") << "C:\\Users\\A\\Documents\\Clips" << false << true;
        // Matching ignores case and accepts forward slashes, and the folder itself counts as well
        // as what lies inside it.
        QTest::newRow("Documents itself, other case") << "c:/users/a/documents" << false << true;
        QTest::newRow("inside OneDrive") << "C:\\Users\\A\\OneDrive\\Videos" << false << true;
        // The test is against the user's actual folder paths, so a folder that merely has the name
        // Documents is kept.
        QTest::newRow("a Documents folder elsewhere")
            << "D:\\Media\\Documents\\Clips" << false << false;
        // The stored path begins with the same characters as the Documents path, so a plain prefix
        // test would match. The match has to end at a folder boundary.
        QTest::newRow("a name that only begins the same")
            << "C:\\Users\\A\\DocumentsOld" << false << false;
        QTest::newRow("documents in lower case elsewhere")
            << "E:\\my documents\\navro" << false << false;
        // The ".." is resolved before comparing, which leaves C:\Users\A\Videos, outside both user
        // folders.
        QTest::newRow("climbing out of Documents")
            << "C:\\Users\\A\\Documents\\..\\Videos" << false << false;
        QTest::newRow("the Videos folder") << "C:\\Users\\A\\Videos\\navro" << false << false;
        // The same kind of path as the replaced one above, but the user's own choice wins.
        QTest::newRow("picked inside Documents")
            << "C:\\Users\\A\\Documents\\Films" << true << false;
        QTest::newRow("picked Documents itself") << "C:\\Users\\A\\Documents" << true << false;
        QTest::newRow("picked inside OneDrive") << "C:\\Users\\A\\OneDrive\\Films" << true << false;
        QTest::newRow("picked elsewhere") << "D:\\Films" << true << false;
        // The picked flag protects a stored path. With none stored, or a blank one, there is
        // nothing to keep and the default is used.
        QTest::newRow("picked, but none stored") << "-" << true << true;
        QTest::newRow("picked, but blank") << "  " << true << true;
    }
    void replacedFolder()
    {
        QFETCH(QString, stored);
        QFETCH(bool, picked);
        QFETCH(bool, replaced);
        // Stands for the folders of one user, A; the rows above are written against these two
        // paths.
        const QStringList userFolders {
            QStringLiteral("C:\\Users\\A\\Documents"), QStringLiteral("C:\\Users\\A\\OneDrive")};
        QCOMPARE(shouldReplaceDownloadFolder(
                     stored == "-" ? std::nullopt : std::optional(stored), userFolders, picked),
            replaced);
    }

    void savedVideoNames()
    {
        QVERIFY(isSavedVideoName(QStringLiteral("Film_E3.mp4")));
        // An unfinished download counts when it carries the app's own ".navro.part" ending;
        // ".part" alone is not enough.
        QVERIFY(isSavedVideoName(QStringLiteral("Film.mp4.navro.part")));
        QVERIFY(!isSavedVideoName(QStringLiteral("Film.mp4.part"))); // a browser's
        QVERIFY(!isSavedVideoName(QStringLiteral("notes.txt")));
        // The ending is matched with its case, so a capital ".MP4" is not taken for a saved video.
        QVERIFY(!isSavedVideoName(QStringLiteral("holiday.MP4")));
        QVERIFY(!isSavedVideoName(QStringLiteral("archive.part")));
    }
};

// These rules need no window. QColor is a plain value type, so an application object without a GUI
// is enough.
QTEST_GUILESS_MAIN(TestSettingsRules)
#include "test_settings_rules.moc"
