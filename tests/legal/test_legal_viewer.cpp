// The legal document viewer: the search (count, dimming, highlights, the jump on Enter), the
// section being read as the document scrolls, the contents list's breakpoint, the language switch
// (stored with the agreement gate's key) and the copy, by mouse and keyboard at both window sizes.
#include "app/legal/legal_contents_panel.h"
#include "app/legal/legal_document_page.h"
#include "app/legal/legal_document_screen.h"
#include "app/legal/legal_document_view.h"
#include "app/legal/legal_documents.h"
#include "app/legal/legal_section_list.h"
#include "app/legal/legal_toolbar_button.h"
#include "app/legal/legal_viewer_rules.h"
#include "app/legal/support_mail_link.h"
#include "app/platform/preferences.h"
#include "app/social/page_header_bar.h"
#include "app/ui/document_search_field.h"
#include "app/ui/language_tab_switch.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/toast_service.h"
#include "tests/support/ui_waits.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace navro;
using namespace navro::legal;

namespace {

struct ViewerWindow
{
    QTemporaryDir dir;
    std::unique_ptr<platform::Preferences> preferences
        = platform::Preferences::open(dir.filePath("preferences.json"));
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ui::Navigator *navigator = nullptr;
    LegalDocumentPage *page = nullptr;

    ViewerWindow(QSize size, const LegalDocument &document, const QString &storedLanguage = {})
    {
        if (!storedLanguage.isEmpty())
            preferences->setString("legal_document_language", storedLanguage);
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new ui::Navigator(window.get());
        layout->addWidget(navigator);
        navigator->push(
            new ui::Route([](QWidget *parent) { return new QLabel("below", parent); }), false);
        navigator->push(new ui::Route([this, &document](QWidget *parent) {
            page = new LegalDocumentPage(document, preferences.get(), parent);
            return page;
        }),
            false);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QTRY_VERIFY(screen()->documentArea()->verticalScrollBar()->maximum() > 0);
    }
    ~ViewerWindow() { ui::ToastService::resetForTests(); }

    LegalDocumentScreen *screen() const { return page->screen(); }
    QScrollBar *scroll() const { return screen()->documentArea()->verticalScrollBar(); }

    void screenshot(const QString &name)
    {
        QTRY_VERIFY_WITH_TIMEOUT(test::tweensAtRest(window.get()), 5000);
        QCoreApplication::processEvents();
        const QString out = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + "/legal";
        QDir().mkpath(out);
        QVERIFY(window->grab().save(out + "/" + name + ".png"));
    }
};

} // namespace

class TestLegalViewer : public QObject
{
    Q_OBJECT

private slots:
    void matchCountTexts()
    {
        QCOMPARE(legalMatchCount(0, LegalLanguage::english).text, QStringLiteral("No matches"));
        QVERIFY(legalMatchCount(0, LegalLanguage::english).isNone);
        QCOMPARE(legalMatchCount(1, LegalLanguage::english).text, QStringLiteral("1 match"));
        QCOMPARE(legalMatchCount(3, LegalLanguage::english).text, QStringLiteral("3 matches"));
        QCOMPARE(legalMatchCount(3, LegalLanguage::sinhala).text, QStringLiteral("3 ගැලපේ"));
        QCOMPARE(legalReadingProgress(50, 0), 1.0);
        QCOMPARE(legalReadingProgress(150, 100), 1.0);
    }

    // The section being read: the last whose top lies at or above the threshold, sections not
    // laid out skipped, the last one at the end of the document.
    void activeSection_data()
    {
        using Tops = QList<std::optional<double>>;
        QTest::addColumn<Tops>("tops");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("active");
        QTest::newRow("at the top") << Tops {300, 900, 1500} << 0 << 2000 << 0;
        QTest::newRow("the second reached") << Tops {-600, 200, 800} << 600 << 2000 << 1;
        QTest::newRow("exactly at the threshold") << Tops {-600, 250, 800} << 600 << 2000 << 1;
        QTest::newRow("one not laid out is skipped")
            << Tops {-900, std::nullopt, 100} << 900 << 2000 << 2;
        QTest::newRow("within 2 of the end: the last")
            << Tops {-1500, -900, 1200} << 1998 << 2000 << 2;
    }
    void activeSection()
    {
        using Tops = QList<std::optional<double>>;
        QFETCH(Tops, tops);
        QFETCH(int, offset);
        QFETCH(int, maximum);
        QFETCH(int, active);
        QCOMPARE(legalActiveSection(tops, 250, offset, maximum), active);
    }

    void searchJump()
    {
        QCOMPARE(legalSearchJump({2, 5}, 0), std::optional(2));
        QCOMPARE(legalSearchJump({2, 5}, 2), std::nullopt); // the active one matches
        QCOMPARE(legalSearchJump({1, 5}, 3), std::nullopt); // the first match lies before
        QCOMPARE(legalSearchJump({}, 3), std::nullopt);
    }

    // Find by keyboard: the field opens with the focus, the count and the dimming follow the
    // typing, Enter jumps to the first match, Escape closes the search.
    void search_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960x540") << QSize(960, 540);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void search()
    {
        QFETCH(QSize, size);
        ViewerWindow w(size, privacyPolicyDocument());
        LegalDocumentScreen *screen = w.screen();
        screen->findButton()->setFocus();
        QTest::keyClick(screen->findButton(), Qt::Key_Return);
        QVERIFY(screen->isSearchOpen());
        QCOMPARE(QApplication::focusWidget(), screen->searchField());
        QTest::keyClicks(screen->searchField(), QStringLiteral("Discord"));
        QCOMPARE(screen->query(), QStringLiteral("Discord"));
        const QList<int> expected = matchingSections(privacyPolicyDocument(), "Discord");
        QCOMPARE(screen->matches(), expected);
        QCOMPARE(screen->matchCountText(),
            legalMatchCount(int(expected.size()), LegalLanguage::english).text);
        LegalSectionList *list = screen->documentView()->sectionList();
        for (int i = 0; i < list->sectionCount(); ++i)
            QCOMPARE(list->sectionOpacity(i), expected.contains(i) ? 1.0 : 0.28);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        w.screenshot("viewer_search_en_" + tag);
        // The first match comes after the active section, so typing already took the reader
        // there; back at the top, Enter goes to it again.
        w.scroll()->setValue(0);
        QTRY_COMPARE(screen->activeSection(), 0);
        QTest::keyClick(screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(screen->activeSection(), expected.first());
        QTRY_VERIFY(w.scroll()->value() > 0);

        QTest::keyClicks(screen->searchField(), QStringLiteral("zzzz"));
        QCOMPARE(screen->matchCountText(), QStringLiteral("No matches"));
        for (int i = 0; i < list->sectionCount(); ++i)
            QCOMPARE(list->sectionOpacity(i), 0.28);
        if (screen->contentsPanel()->isVisible()) {
            for (int i = 0; i < screen->contentsPanel()->entryCount(); ++i)
                QCOMPARE(screen->contentsPanel()->entry(i)->look(),
                    i == screen->activeSection() ? LegalContentsEntry::Look::active
                                                 : LegalContentsEntry::Look::unmatched);
        }
        // Escape closes the search (even with text in it), then a second Escape leaves the page.
        QTest::keyClick(screen->searchField(), Qt::Key_Escape);
        QVERIFY(!screen->isSearchOpen());
        QCOMPARE(screen->query(), QString());
        QCOMPARE(screen->searchField()->text(), QString());
        QCOMPARE(list->sectionOpacity(0), 1.0);
        QCOMPARE(w.navigator->depth(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(w.navigator->depth(), 1);
    }

    void firstMatchBeforeTheActiveSectionDoesNotMove()
    {
        ViewerWindow w(QSize(1920, 1080), termsDocument());
        LegalDocumentScreen *screen = w.screen();
        screen->scrollToSection(5);
        QTRY_VERIFY(w.scroll()->value() > 0);
        QTRY_COMPARE(screen->activeSection(), 5);
        QTest::qWait(400); // the scroll animation ends
        const int offset = w.scroll()->value();
        screen->openSearch();
        // "Navro" is named in the first sections: typing does not move back.
        QTest::keyClicks(screen->searchField(), QStringLiteral("Navro"));
        QVERIFY(screen->matches().first() < 5);
        QTest::qWait(400);
        QCOMPARE(w.scroll()->value(), offset);
        QTest::keyClick(screen->searchField(), Qt::Key_Return);
        QTRY_COMPARE(screen->activeSection(), screen->matches().first());
    }

    // Reading to the end makes the last section active and fills the progress line.
    void sectionTracking()
    {
        ViewerWindow w(QSize(960, 540), termsDocument());
        LegalDocumentScreen *screen = w.screen();
        QCOMPARE(screen->sectionStripText(), QStringLiteral("01 / 09"));
        w.scroll()->setValue(w.scroll()->maximum());
        QTRY_COMPARE(screen->activeSection(), 8);
        QCOMPARE(screen->sectionStripText(), QStringLiteral("09 / 09"));
        QCOMPARE(screen->readingProgress(), 1.0);
        w.scroll()->setValue(0);
        QTRY_COMPARE(screen->activeSection(), 0);
        QCOMPARE(screen->readingProgress(), 0.0);
    }

    void contentsBreakpoint()
    {
        ViewerWindow narrow(QSize(779, 540), termsDocument());
        QVERIFY(!narrow.screen()->contentsPanel()->isVisible());
        ViewerWindow wide(QSize(780, 540), termsDocument());
        QVERIFY(wide.screen()->contentsPanel()->isVisible());
        // A click on an entry takes the reader to its section.
        QTest::mouseClick(wide.screen()->contentsPanel()->entry(3), Qt::LeftButton);
        QTRY_COMPARE(wide.screen()->activeSection(), 3);
        QTRY_VERIFY(wide.scroll()->value() > 0);
    }

    // The language: read from the gate's key, switched with the keyboard (the search closes, the
    // document returns to the top, section 0 is active) and stored under the same key.
    void language()
    {
        ViewerWindow w(QSize(1920, 1080), privacyPolicyDocument(), QStringLiteral("si"));
        LegalDocumentScreen *screen = w.screen();
        QCOMPARE(screen->language(), LegalLanguage::sinhala);
        QCOMPARE(w.page->header()->title(), QStringLiteral("Privacy Policy"));
        screen->openSearch();
        QTest::keyClicks(screen->searchField(), QStringLiteral("Google"));
        QVERIFY(!screen->matches().isEmpty());
        w.screenshot("viewer_search_si_1920x1080");
        w.scroll()->setValue(w.scroll()->maximum() / 2);
        QWidget *toggle = screen->languageSwitch();
        toggle->setFocus();
        QTest::keyClick(toggle, Qt::Key_Left);
        QCOMPARE(screen->language(), LegalLanguage::english);
        QVERIFY(!screen->isSearchOpen());
        QCOMPARE(screen->query(), QString());
        QCOMPARE(w.scroll()->value(), 0);
        QCOMPARE(screen->activeSection(), 0);
        QCOMPARE(w.preferences->getString("legal_document_language"),
            std::optional(QStringLiteral("en")));
        QTest::keyClick(toggle, Qt::Key_Return);
        QCOMPARE(screen->language(), LegalLanguage::sinhala);
        QCOMPARE(w.preferences->getString("legal_document_language"),
            std::optional(QStringLiteral("si")));
        w.screenshot("viewer_si_1920x1080");
    }

    // Tab reaches the contact callout's mail link from the document: the document scrolls to
    // show it, and the link wears the kit's ring.
    void mailLinkByKeyboard()
    {
        ViewerWindow w(QSize(960, 540), termsDocument());
        QScrollArea *area = w.screen()->documentArea();
        area->setFocus(Qt::TabFocusReason);
        SupportMailLink *link = nullptr;
        for (int i = 0; i < 30 && !link; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            link = qobject_cast<SupportMailLink *>(QApplication::focusWidget());
        }
        QVERIFY(link);
        QVERIFY(w.scroll()->value() > 0);
        const QRect shown(link->mapTo(area->viewport(), QPoint(0, 0)), link->size());
        QVERIFY(area->viewport()->rect().contains(shown));
        w.screenshot("viewer_mail_link_focus_960x540");
    }

    void copy()
    {
        ViewerWindow w(QSize(960, 540), termsDocument(), QStringLiteral("si"));
        QTest::mouseClick(w.screen()->copyButton(), Qt::LeftButton);
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.at(0), termsDocument().title.si);
        QCOMPARE(lines.at(1), QStringLiteral("Version 1.0 · ") + termsDocument().effective.si);
        QCOMPARE(QApplication::clipboard()->text(),
            legalDocumentPlainText(termsDocument(), LegalLanguage::sinhala));
        QTRY_VERIFY(ui::ToastService::currentBanner());
        w.screenshot("viewer_copied_si_960x540");
    }
};

QTEST_MAIN(TestLegalViewer)
#include "test_legal_viewer.moc"
