/*
 * Checks the built-in privacy policy and terms documents and the functions that work on them:
 * language codes, plain text, section search, highlighting and mail links. QTest runs the private
 * slots one by one, and a slot with a matching _data slot runs once for each row of that table.
 * The helpers above the class flatten a document into its texts, reduce a section to a string of
 * block letters, or build a small document with a chosen number of sections. Most expectations are
 * exact strings or section indexes, so rewording or reordering a built-in document means updating
 * the tables here. The one piece of global state touched is the plugin registry, which the mail
 * link test sets and clears again.
 */
#include "app/legal/legal_documents.h"
#include "app/legal/legal_text_run.h"
#include "app/legal/mail_link.h"
#include "app/platform/plugin_registry.h"
#include "tests/support/recording_url_launcher.h"

#include <QFont>
#include <QTest>

using namespace navro::legal;

// Lets a LegalLanguage be stored in a QTest data column and fetched back by QFETCH. The macro has
// to stand outside any namespace.
Q_DECLARE_METATYPE(LegalLanguage)

namespace {

// Merges several lambdas into one callable by inheriting from each. The using declaration puts
// their call operators in one overload set; without it a call would be ambiguous between the
// bases.
template<class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Deduces the base types from the braces, since lambda types have no names that could be written
// out.
template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// Every bilingual text of a document, its footer included.
QList<LocalizedText> allTexts(const LegalDocument &doc)
{
    // The footer is not a field of the document but is looked up by kind and language, so both
    // languages are fetched and paired here to go through the same checks as the stored texts.
    QList<LocalizedText> texts {doc.title, doc.summary, doc.effective,
        LocalizedText {legalDocumentFooterText(doc.kind, LegalLanguage::english),
            legalDocumentFooterText(doc.kind, LegalLanguage::sinhala)}};
    for (const LegalSection &section : doc.sections) {
        texts.append(section.title);
        for (const LegalBlock &block : section.blocks) {
            // There is no catch-all lambda, so a new block type added to the variant stops this
            // from compiling until its texts are collected too. A callout's contact is a plain
            // string, not a bilingual text, and stays out.
            std::visit(Overloaded {
                           [&](const LegalParagraph &p) { texts.append(p.text); },
                           [&](const LegalBulletList &l) { texts.append(l.items); },
                           [&](const LegalCallout &c) { texts << c.title << c.body; },
                       },
                block);
        }
    }
    return texts;
}

// The block kinds of a section as letters: P paragraph, B bullet list, C callout.
QString blockShape(const LegalSection &section)
{
    QString shape;
    // The letter is picked by the variant's index, so "PBC" must follow the order in which
    // LegalBlock lists its alternatives. A paragraph, a list and a callout give "PBC"; a section
    // with no blocks gives an empty string.
    for (const LegalBlock &block : section.blocks)
        shape += QLatin1Char("PBC"[block.index()]);
    return shape;
}

// Builds a document whose section count is free, for numbering cases the built-in ones do not
// reach. Ids count from 0 and titles from 1, so the section "s9" is called "Title 10". The kind is
// not set here.
LegalDocument numberedDocument(int sections)
{
    LegalDocument doc;
    doc.title = {QStringLiteral("T"), QStringLiteral("T")};
    doc.summary = {QStringLiteral("S"), QStringLiteral("S")};
    doc.version = QStringLiteral("2.0");
    doc.effective = {QStringLiteral("E"), QStringLiteral("E")};
    for (int i = 0; i < sections; ++i) {
        doc.sections.append(LegalSection {QStringLiteral("s%1").arg(i),
            {QStringLiteral("Title %1").arg(i + 1), QStringLiteral("Title %1").arg(i + 1)},
            {LegalBulletList {{{QStringLiteral("a"), QStringLiteral("a")},
                {QStringLiteral("b"), QStringLiteral("b")}}}}});
    }
    return doc;
}

} // namespace

class LegalDocumentsTest : public QObject
{
    Q_OBJECT
private slots:
    void storedLanguage_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<LegalLanguage>("expected");
        QTest::newRow("si") << true << "si" << LegalLanguage::sinhala;
        QTest::newRow("en") << true << "en" << LegalLanguage::english;
        // Codes are compared exactly, with no case folding or trimming: only "si" selects Sinhala,
        // and whatever else is stored falls back to English.
        QTest::newRow("upper SI") << true << "SI" << LegalLanguage::english;
        QTest::newRow("trailing space") << true << "si " << LegalLanguage::english;
        QTest::newRow("name") << true << "sinhala" << LegalLanguage::english;
        QTest::newRow("empty") << true << "" << LegalLanguage::english;
        QTest::newRow("absent") << false << "" << LegalLanguage::english;
    }
    void storedLanguage()
    {
        QFETCH(bool, present);
        QFETCH(QString, stored);
        QFETCH(LegalLanguage, expected);
        // Keeps "nothing stored" apart from "an empty string stored"; the last two rows expect
        // English for both.
        const auto code = present ? std::optional<QString>(stored) : std::nullopt;
        QCOMPARE(legalLanguageFromCode(code), expected);
        // What is written reads back as itself.
        QCOMPARE(legalLanguageFromCode(legalLanguageCode(expected)), expected);
    }

    void builtInStructure_data()
    {
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("shapes");
        // Ids and shapes pair up by position: "what-we-collect" is second, and so is its shape
        // "PBC". Adding, removing or moving a section means changing both lists.
        QTest::newRow("privacy") << true
                                 << QStringList {"scope", "what-we-collect", "why-we-collect",
                                        "sharing", "retention", "security", "changes", "contact"}
                                 << QStringList {"PPC", "PBC", "PB", "PB", "P", "P", "P", "C"};
        QTest::newRow("terms") << false
                               << QStringList {"acceptance", "service", "accounts",
                                      "acceptable-use", "third-party-content", "disclaimers", "law",
                                      "changes", "contact"}
                               << QStringList {"P", "PP", "P", "PB", "P", "P", "P", "P", "C"};
    }
    void builtInStructure()
    {
        QFETCH(bool, privacy);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, shapes);
        const LegalDocument &doc = privacy ? privacyPolicyDocument() : termsDocument();
        QCOMPARE(doc.kind, privacy ? LegalDocumentKind::privacy : LegalDocumentKind::terms);
        QCOMPARE(doc.version, QStringLiteral("1.0"));
        QCOMPARE(doc.effective.en, QStringLiteral("Effective 1 October 2026"));
        QStringList gotIds, gotShapes;
        for (const LegalSection &section : doc.sections) {
            gotIds << section.id;
            gotShapes << blockShape(section);
        }
        // These two checks must come before the ones below. A failed QCOMPARE leaves the slot, so
        // past this point the last section is known to hold exactly one callout, and reading its
        // first block as a LegalCallout cannot throw.
        QCOMPARE(gotIds, ids);
        QCOMPARE(gotShapes, shapes);
        // The bullet lists of the Part: 3 items to collect, 4 purposes, 4 recipients, 4 bans.
        for (const LegalSection &section : doc.sections) {
            for (const LegalBlock &block : section.blocks) {
                if (const auto *list = std::get_if<LegalBulletList>(&block))
                    QCOMPARE(list->items.size(), section.id == "what-we-collect" ? 3 : 4);
            }
        }
        // Both contact callouts carry the support address.
        const auto &contact = std::get<LegalCallout>(doc.sections.last().blocks.first());
        QCOMPARE(contact.contact, std::optional<QString>(supportEmailAddress()));
        QCOMPARE(contact.tone, LegalTone::note);
    }

    // The Sinhala texts render joined: no stray Malayalam sign, and a zero-width joiner between
    // the virama and RA or YA (rakaransaya, yansaya).
    void sinhalaOrthography()
    {
        for (const LegalDocument *doc : {&privacyPolicyDocument(), &termsDocument()}) {
            for (const LocalizedText &text : allTexts(*doc)) {
                QVERIFY2(!text.en.trimmed().isEmpty(), qPrintable(text.si));
                QVERIFY2(!text.si.trimmed().isEmpty(), qPrintable(text.en));
                QVERIFY2(!text.si.contains(QChar(0x0D71)), qPrintable(text.si));
                // Stops one short of the end because each step also reads the following character.
                // The index is signed, so the bound holds for any length.
                for (qsizetype i = 0; i + 1 < text.si.size(); ++i) {
                    const bool virama = text.si.at(i) == QChar(0x0DCA);
                    const QChar next = text.si.at(i + 1);
                    // Fails when RA (U+0DBB) or YA (U+0DBA) directly follows the virama. In 0DB4
                    // 0DCA 200D 0DBB the character after the virama is the joiner 200D, so the
                    // text passes; without the joiner it would be 0DBB and fail.
                    QVERIFY2(!(virama && (next == QChar(0x0DBB) || next == QChar(0x0DBA))),
                        qPrintable(text.si));
                }
                // One character from the Sinhala block, U+0D80 to U+0DFF, is enough, so names and
                // numbers in Latin script may stand inside a Sinhala text.
                bool hasSinhala = false;
                for (const QChar c : text.si)
                    hasSinhala = hasSinhala || (c.unicode() >= 0x0D80 && c.unicode() <= 0x0DFF);
                QVERIFY2(hasSinhala, qPrintable(text.si));
                QVERIFY2(text.si != text.en, qPrintable(text.en));
            }
        }
        QVERIFY(termsDocument().title.si.contains(QStringLiteral("සේවා කොන්දේසි")));
        // Compares the whole title, joiners included. They are invisible when rendered, so they
        // are spelled as escapes here.
        QCOMPARE(privacyPolicyDocument().title.si, QStringLiteral("රහස්\u200Dයතා ප්\u200Dරතිපත්තිය"));
        QVERIFY(legalDocumentFooterText(LegalDocumentKind::terms, LegalLanguage::sinhala)
                    .contains(QStringLiteral("නිර්මාණය")));
    }

    void plainTextLayout()
    {
        const QString privacy
            = legalDocumentPlainText(privacyPolicyDocument(), LegalLanguage::english);
        const QStringList lines = privacy.split(QLatin1Char('\n'));
        // Pins the head of the text line by line: title, version with effective date, blank,
        // summary, blank, then the first numbered heading and another blank.
        QCOMPARE(lines.at(0), QStringLiteral("Privacy Policy"));
        QCOMPARE(lines.at(1), QStringLiteral("Version 1.0 · Effective 1 October 2026"));
        QCOMPARE(lines.at(2), QString());
        QCOMPARE(lines.at(3), privacyPolicyDocument().summary.en);
        QCOMPARE(lines.at(4), QString());
        QCOMPARE(lines.at(5), QStringLiteral("1. Scope of this policy"));
        QCOMPARE(lines.at(6), QString());
        QVERIFY(privacy.contains(QStringLiteral("\n\n2. What we collect\n\nWe collect three")));
        // A bullet list follows its paragraph after a single line break, while paragraphs are set
        // off by a blank line.
        QVERIFY(privacy.contains(QStringLiteral(":\n• Account data: ")));

        const QString terms = legalDocumentPlainText(termsDocument(), LegalLanguage::english);
        // A callout becomes its title, its body and its contact, each on a line of its own, and
        // the text ends with exactly one line break.
        QVERIFY(terms.endsWith(QStringLiteral("\n\n9. Contact\n\nQuestions about these terms\n"
                                              "Write to us at the address below.\n")
            + supportEmailAddress() + QLatin1Char('\n')));

        const QString sinhala = legalDocumentPlainText(termsDocument(), LegalLanguage::sinhala);
        // The word "Version" stays in English in the Sinhala text; only the title and the
        // effective date change.
        QVERIFY(sinhala.startsWith(termsDocument().title.si + QStringLiteral("\nVersion 1.0 · ")
            + termsDocument().effective.si + QStringLiteral("\n\n")));
        QVERIFY(sinhala.contains(QStringLiteral("\n9. සම්බන්ධීකරණය\n")));

        // Eleven sections take the numbering past one digit. A list that opens a section comes
        // right under the heading with no blank line, unlike the paragraph under "2. What we
        // collect" above.
        const QString many = legalDocumentPlainText(numberedDocument(11), LegalLanguage::english);
        QVERIFY(many.contains(QStringLiteral("\n\n9. Title 9\n• a\n• b\n\n10. Title 10\n")));
        QVERIFY(many.endsWith(QStringLiteral("\n11. Title 11\n• a\n• b\n")));
    }

    void sectionNumbers_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("label");
        // Labels are padded to at least two digits and never cut: 9 gives "09", 123 stays "123".
        // The headings in the plain text are not padded.
        QTest::newRow("1") << 1 << "01";
        QTest::newRow("9") << 9 << "09";
        QTest::newRow("10") << 10 << "10";
        QTest::newRow("123") << 123 << "123";
    }
    void sectionNumbers()
    {
        QFETCH(int, number);
        QFETCH(QString, label);
        QCOMPARE(legalSectionNumberLabel(number), label);
    }

    void matching_data()
    {
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("expected");
        // The expected values are zero-based section indexes, one less than the printed number:
        // section 7 of the terms, "law", is index 6. A query that is empty or only spaces matches
        // every section.
        QTest::newRow("empty matches all") << false << "" << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("spaces match all") << true << "   " << QList<int> {0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("english, any case") << false << "SRI LANKA" << QList<int> {6};
        QTest::newRow("sinhala query")
            << false << QStringLiteral("ශ්\u200Dරී ලංකාවේ") << QList<int> {6};
        // The zero-width joiner must not decide a match, as a reader may type the word without it.
        // Both spellings find the same section.
        QTest::newRow("sinhala query typed without the joiner")
            << false << QStringLiteral("ශ්රී ලංකාවේ") << QList<int> {6};
        QTest::newRow("section title") << true << "who sees" << QList<int> {3};
        QTest::newRow("callout title") << true << "never collect" << QList<int> {1};
        QTest::newRow("bullet item") << true << "Telegram" << QList<int> {3};
        QTest::newRow("sinhala bullet") << true << QStringLiteral("වීඩියෝ සත්කාරකය") << QList<int> {3};
        // A callout's contact is searched along with its title and body, so the address leads to
        // the last section of each document.
        QTest::newRow("support address, privacy")
            << true << supportEmailAddress() << QList<int> {7};
        QTest::newRow("support address, terms")
            << false << supportEmailAddress().toUpper() << QList<int> {8};
        QTest::newRow("no match") << true << "zzzz-no-such-text" << QList<int> {};
    }
    void matching()
    {
        QFETCH(bool, privacy);
        QFETCH(QString, query);
        QFETCH(QList<int>, expected);
        const LegalDocument &doc = privacy ? privacyPolicyDocument() : termsDocument();
        QCOMPARE(matchingSections(doc, query), expected);
    }

    void highlighting_data()
    {
        // The runs joined together give back the text exactly, in its own spelling and case. Even
        // an empty text yields one plain run, so a caller always has something to draw in these
        // cases.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("runs"); // texts of the runs
        QTest::addColumn<QString>("highlighted"); // one letter a run: h or p
        QTest::newRow("empty query") << "Some text"
                                     << "" << QStringList {"Some text"} << "p";
        QTest::newRow("spaces only") << "Some text"
                                     << "   " << QStringList {"Some text"} << "p";
        QTest::newRow("empty text") << ""
                                    << "abc" << QStringList {""} << "p";
        // The matches start at 8 and 14, which cuts the text into plain, highlighted, plain,
        // highlighted. No empty run follows a match that ends the text.
        QTest::newRow("twice, not at start")
            << "We keep data. Data"
            << "data" << QStringList {"We keep ", "data", ". ", "Data"} << "phph";
        QTest::newRow("at start") << "Navro is an index"
                                  << " navro " << QStringList {"Navro", " is an index"} << "hp";
        QTest::newRow("whole text") << "Contact"
                                    << "CONTACT" << QStringList {"Contact"} << "h";
        // The search goes on after the end of a match, so "aa" is found at 0 and 2 but not at 1.
        QTest::newRow("no overlap") << "aaaa"
                                    << "aa" << QStringList {"aa", "aa"} << "hh";
        QTest::newRow("absent") << "Nothing here"
                                << "xyz" << QStringList {"Nothing here"} << "p";
        QTest::newRow("sinhala") << QStringLiteral("ඔබගේ දත්ත සහ ඔබගේ ගිණුම") << QStringLiteral("ඔබගේ")
                                 << QStringList {QStringLiteral("ඔබගේ"), QStringLiteral(" දත්ත සහ "),
                                        QStringLiteral("ඔබගේ"), QStringLiteral(" ගිණුම")}
                                 << "hphp";
        // The highlighted run is longer than the query: four characters are typed, but the run
        // takes five because it keeps the text's joiner. Run lengths must therefore be measured in
        // the text, not taken from the query.
        QTest::newRow("sinhala, the query without the text's joiner")
            << QStringLiteral("ශ්\u200Dරී ලංකාව සහ ශ්\u200Dරී") << QStringLiteral("ශ්රී")
            << QStringList {QStringLiteral("ශ්\u200Dරී"), QStringLiteral(" ලංකාව සහ "),
                   QStringLiteral("ශ්\u200Dරී")}
            << "hph";
        QTest::newRow("sinhala, the query with a joiner the text lacks")
            << QStringLiteral("ශ්රී ලංකාව") << QStringLiteral("ශ්\u200Dරී")
            << QStringList {QStringLiteral("ශ්රී"), QStringLiteral(" ලංකාව")} << "hp";
    }
    void highlighting()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QStringList, runs);
        QFETCH(QString, highlighted);
        QTextCharFormat base;
        // A partly transparent white, so that the opaque white expected of highlighted runs can be
        // told apart from the base colour.
        base.setForeground(QColor(255, 255, 255, 179));
        base.setFontPointSize(15);
        const QList<LegalTextRun> got = highlightSpans(text, query, base);
        QStringList texts;
        QString kinds;
        for (const LegalTextRun &run : got) {
            texts << run.text;
            kinds += run.highlighted ? QLatin1Char('h') : QLatin1Char('p');
            // The size is checked on both kinds of run: highlighting changes weight and colour but
            // keeps the rest of the base, and plain runs carry the base format unchanged.
            QCOMPARE(run.format.fontPointSize(), 15.0);
            if (run.highlighted) {
                QCOMPARE(run.format.fontWeight(), int(QFont::Bold));
                QCOMPARE(run.format.foreground().color(), QColor(Qt::white));
            } else {
                QCOMPARE(run.format, base);
            }
        }
        QCOMPARE(texts, runs);
        QCOMPARE(kinds, highlighted);
    }

    void highlightHtmlIsEscaped()
    {
        // The text is split into runs before it is escaped. Escaping first would let a query such
        // as "lt" match inside "&lt;" and break the entity.
        const QString html
            = legalRunsToHtml(highlightSpans(QStringLiteral("a <b> & b"), QStringLiteral("b")));
        QCOMPARE(html,
            QStringLiteral("a &lt;<span style=\"font-weight:700; color:#ffffff;\">b</span>&gt; "
                           "&amp; <span style=\"font-weight:700; color:#ffffff;\">b</span>"));
    }

    // The contact callouts open a mail to the support address through the URL launcher.
    void mailLinkGoesThroughLauncher()
    {
        QCOMPARE(mailLinkUrl(supportEmailAddress()).toString(),
            QStringLiteral("mailto:") + supportEmailAddress());
        QVERIFY(!mailLinkUrl(QStringLiteral("  ")).isValid());

        // Relies on no registry having been set before this point, so it has to stay ahead of
        // setRegistry.
        openMailLink(supportEmailAddress()); // no registry: nothing happens, nothing breaks

        navro::platform::PluginRegistry registry;
        auto launcher = std::make_unique<navro::platform::RecordingUrlLauncher>();
        // The pointer is taken before ownership moves to the registry, and is used below while the
        // registry is still in scope.
        auto *recording = launcher.get();
        registry.registerPlugin(navro::platform::PluginKind::UrlLauncher, std::move(launcher));
        navro::platform::setRegistry(&registry);
        openMailLink(supportEmailAddress());
        // An empty address must not reach the launcher, so the two calls made with a registry set
        // leave one recorded launch.
        openMailLink(QString());
        // Clears the global pointer before the local registry is destroyed, and before the checks
        // below, which could leave the slot early.
        navro::platform::setRegistry(nullptr);
        QTRY_COMPARE(recording->launched().size(), 1);
        QCOMPARE(recording->launched().first(), mailLinkUrl(supportEmailAddress()));
    }

    void localizedTextForm()
    {
        const LocalizedText text {QStringLiteral("Contact"), QStringLiteral("සම්බන්ධීකරණය")};
        // The printed form shows the English text alone.
        QCOMPARE(text.toString(), QStringLiteral("LocalizedText(Contact)"));
        QCOMPARE(text.resolve(LegalLanguage::sinhala), text.si);
        QCOMPARE(text.resolve(LegalLanguage::english), text.en);
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included here, after the
// class.
QTEST_MAIN(LegalDocumentsTest)
#include "test_legal_documents.moc"
