#include "app/legal/agreement_check_box.h"
#include "app/legal/agreement_gate.h"
#include "app/legal/legal_document_view.h"
#include "app/legal/legal_documents.h"
#include "app/legal/legal_section_list.h"
#include "app/legal/legal_section_view.h"
#include "app/legal/mail_link.h"
#include "app/legal/support_mail_link.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/animation_driver.h"
#include "app/ui/window_title_bar.h"
#include "tests/support/recording_url_launcher.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace navro::legal;
using navro::platform::Preferences;

namespace {

LegalDocument shortDocument(LegalDocumentKind kind)
{
    LegalDocument doc;
    doc.kind = kind;
    doc.title = {QStringLiteral("Short"), QStringLiteral("කෙටි")};
    doc.summary = {QStringLiteral("One line."), QStringLiteral("එක් පේළියක්.")};
    doc.version = QStringLiteral("1.0");
    doc.effective = {QStringLiteral("Today"), QStringLiteral("අද")};
    return doc;
}

} // namespace

class AgreementGateTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Preferences> m_prefs;

    std::unique_ptr<AgreementGate> makeGate(AgreementGate::Documents docs = {})
    {
        auto gate = std::make_unique<AgreementGate>(*m_prefs, docs);
        gate->resize(1280, 720);
        gate->show();
        return gate;
    }

    static void waitLoaded(AgreementGate &gate)
    {
        QTRY_VERIFY(!gate.isLoading());
        // The first measurement of the document box runs after layout.
        settle();
    }

    // Runs the layout and the work queued behind it.
    static void settle()
    {
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Moves the animation clock (manual in these tests) on by ms.
    static void advance(int ms)
    {
        navro::ui::AnimationDriver::instance().advance(ms);
        settle();
    }

    static void scrollToEnd(AgreementGate &gate)
    {
        QScrollBar *bar = gate.documentBox()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
    }

    // Shows the gate with the keyboard focus.
    std::unique_ptr<AgreementGate> makeActiveGate()
    {
        auto gate = makeGate();
        gate->activateWindow();
        if (!QTest::qWaitForWindowActive(gate.get()))
            qWarning("gate window not active");
        waitLoaded(*gate);
        return gate;
    }

    // Presses a key on whatever has the focus, as the keyboard does.
    static void press(AgreementGate &gate, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &gate, key, modifiers);
    }

    static QWidget *focus() { return QApplication::focusWidget(); }

    static void clickCheckBox(AgreementGate &gate)
    {
        QTest::mouseClick(gate.checkBox(), Qt::LeftButton);
    }

    // A button's label as shown ("&&" stands for one "&").
    static QString shown(const QPushButton *button)
    {
        return button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    }

    static void save(QWidget &widget, const QString &name)
    {
        const QString root = qEnvironmentVariable("NAVRO_TEST_OUTPUT");
        if (root.isEmpty())
            return;
        QDir().mkpath(root + QStringLiteral("/legal"));
        QVERIFY(
            widget.grab().save(root + QStringLiteral("/legal/") + name + QStringLiteral(".png")));
    }

    static void screenshot(AgreementGate &gate, const QString &name)
    {
        advance(AgreementGate::stepTransitionMs); // the step transition finishes
        save(gate, name);
    }

private slots:
    void initTestCase() { navro::ui::AnimationDriver::instance().setManualClock(true); }
    void cleanupTestCase() { navro::ui::AnimationDriver::instance().setManualClock(false); }

    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
        m_prefs = Preferences::open(m_dir.filePath(QStringLiteral("prefs.json")));
    }

    // First run: Terms, then Privacy; each must be read to the end and ticked; the flag is
    // stored and the shell asked for once, after the exit fade.
    void firstRunWalksBothSteps()
    {
        auto gate = makeGate();
        QSignalSpy shell(gate.get(), &AgreementGate::shellRequested);
        waitLoaded(*gate);
        QCOMPARE(gate->titleBar()->parentWidget(), gate.get());

        QCOMPARE(gate->step(), 0);
        QCOMPARE(gate->stepTitleLabel()->text(), QStringLiteral("Terms of Service"));
        QCOMPARE(gate->stepCounterLabel()->text(), QStringLiteral("Step 1 of 2"));
        QCOMPARE(
            gate->hintLabel()->text(), QStringLiteral("Read to the end to enable the agreement."));
        QCOMPARE(shown(gate->primaryButton()), QStringLiteral("Next"));
        QVERIFY(gate->progress() < AgreementGate::readThreshold);
        QVERIFY(!gate->checkBox()->isEnabled());
        QVERIFY(!gate->primaryButton()->isEnabled());
        QVERIFY(gate->backButton()->isHidden());
        screenshot(*gate, QStringLiteral("gate-terms-en"));

        // Not read yet: neither the box, its row nor the button do anything.
        gate->setAgreed(true);
        QTest::mouseClick(gate->checkRow(), Qt::LeftButton, {}, QPoint(200, 8));
        gate->accept();
        QVERIFY(!gate->termsAgreed());
        QCOMPARE(gate->step(), 0);

        scrollToEnd(*gate);
        QTRY_COMPARE(gate->progress(), 1.0);
        QVERIFY(gate->checkBox()->isEnabled());
        QVERIFY(!gate->primaryButton()->isEnabled());
        QCOMPARE(
            gate->hintLabel()->text(), QStringLiteral("You have reached the end of the document."));

        clickCheckBox(*gate);
        QVERIFY(gate->termsAgreed());
        QVERIFY(gate->primaryButton()->isEnabled());
        // A ticked box cannot be taken back, by the box or by its row.
        clickCheckBox(*gate);
        QVERIFY(gate->termsAgreed());
        QVERIFY(gate->checkBox()->isChecked());
        QTest::mouseClick(gate->checkRow(), Qt::LeftButton, {}, QPoint(200, 8));
        QVERIFY(gate->termsAgreed());

        // Scrolled back up: the end was reached, so the document stays read and the enabled
        // button acts.
        gate->documentBox()->verticalScrollBar()->setValue(0);
        QVERIFY(gate->isDocumentRead());
        QVERIFY(gate->checkBox()->isEnabled());
        QVERIFY(gate->termsAgreed());
        QVERIFY(gate->primaryButton()->isEnabled());

        QTest::mouseClick(gate->primaryButton(), Qt::LeftButton);
        QCOMPARE(gate->step(), 1);
        settle();
        advance(AgreementGate::stepTransitionMs / 3);
        save(*gate, QStringLiteral("gate-step-transition"));
        QCOMPARE(gate->stepTitleLabel()->text(), QStringLiteral("Privacy Policy"));
        QCOMPARE(gate->stepCounterLabel()->text(), QStringLiteral("Step 2 of 2"));
        QCOMPARE(shown(gate->primaryButton()), QStringLiteral("Accept & Start"));
        QVERIFY(!gate->termsAgreed());
        QVERIFY(!gate->privacyAgreed());
        QVERIFY(!gate->backButton()->isHidden());
        QCOMPARE(gate->documentBox()->verticalScrollBar()->value(), 0);
        settle();
        QVERIFY(gate->progress() < AgreementGate::readThreshold);
        QVERIFY(!gate->primaryButton()->isEnabled());
        screenshot(*gate, QStringLiteral("gate-privacy-en"));

        scrollToEnd(*gate);
        QTRY_VERIFY(gate->isDocumentRead());
        clickCheckBox(*gate);
        QVERIFY(gate->privacyAgreed());
        QVERIFY(gate->primaryButton()->isEnabled());
        screenshot(*gate, QStringLiteral("gate-privacy-en-read"));

        QVERIFY(!m_prefs->getBool(QStringLiteral("agreement_accepted")).has_value());
        QTest::mouseClick(gate->primaryButton(), Qt::LeftButton);
        QCOMPARE(m_prefs->getBool(QStringLiteral("agreement_accepted")), std::optional<bool>(true));
        QVERIFY(gate->isExiting());
        QCOMPARE(shell.count(), 0); // the card fades out first
        advance(AgreementGate::exitDurationMs / 2);
        save(*gate, QStringLiteral("gate-exit"));
        QCOMPARE(shell.count(), 0);
        advance(AgreementGate::exitDurationMs / 2);
        QCOMPARE(shell.count(), 1);
        QCOMPARE(shell.at(0).at(0).toBool(), false);
        // The flag is on disk: a new store sees it.
        QCOMPARE(
            Preferences::open(m_prefs->filePath())->getBool(QStringLiteral("agreement_accepted")),
            std::optional<bool>(true));
        advance(AgreementGate::exitDurationMs);
        QCOMPARE(shell.count(), 1);
    }

    // Once the end was reached it stays reached: restoring the window to 960 x 540 lengthens the
    // document in its box, and the progress, the hint, the box and the enabled button keep
    // working.
    void endReachedSurvivesAResize()
    {
        auto gate = makeGate();
        waitLoaded(*gate);
        scrollToEnd(*gate);
        clickCheckBox(*gate);
        gate->accept();
        QCOMPARE(gate->step(), 1);
        QScrollBar *bar = gate->documentBox()->verticalScrollBar();
        scrollToEnd(*gate);
        QTRY_VERIFY(gate->isDocumentRead());
        clickCheckBox(*gate);
        QVERIFY(gate->privacyAgreed());

        const int rangeBefore = bar->maximum();
        gate->resize(960, 540);
        QTRY_VERIFY(bar->maximum() > rangeBefore);
        QVERIFY(bar->value() < bar->maximum());
        QVERIFY(gate->isDocumentRead());
        QVERIFY(gate->progress() >= AgreementGate::readThreshold);
        QCOMPARE(
            gate->hintLabel()->text(), QStringLiteral("You have reached the end of the document."));
        QVERIFY(gate->checkBox()->isEnabled());
        QVERIFY(gate->primaryButton()->isEnabled());
        screenshot(*gate, QStringLiteral("gate-privacy-read-960x540"));

        QTest::mouseClick(gate->primaryButton(), Qt::LeftButton);
        QVERIFY(gate->isExiting());
        QCOMPARE(m_prefs->getBool(QStringLiteral("agreement_accepted")), std::optional<bool>(true));
    }

    // The whole gate by keyboard: Tab reaches the document box, Home, End, PageUp and PageDown
    // scroll it (also while a button has the focus), Space ticks, Enter presses "Next" and
    // "Accept & Start".
    void keyboardReadsTicksAndAccepts()
    {
        auto gate = makeActiveGate();
        QSignalSpy shell(gate.get(), &AgreementGate::shellRequested);
        QScrollArea *box = gate->documentBox();
        QScrollBar *bar = box->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);

        gate->languageButton(LegalLanguage::sinhala)->setFocus(Qt::TabFocusReason);
        press(*gate, Qt::Key_Tab);
        QCOMPARE(focus(), box);
        press(*gate, Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
        QVERIFY(!gate->isDocumentRead());
        press(*gate, Qt::Key_PageUp);
        QCOMPARE(bar->value(), 0);
        press(*gate, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QTRY_VERIFY(gate->isDocumentRead());
        press(*gate, Qt::Key_Home);
        QCOMPARE(bar->value(), 0);

        // The document's support mail link comes next: the document scrolls to show it.
        press(*gate, Qt::Key_Tab);
        auto *link = qobject_cast<SupportMailLink *>(focus());
        QVERIFY(link);
        QVERIFY(bar->value() > 0);
        const QRect shown(link->mapTo(box->viewport(), QPoint(0, 0)), link->size());
        QVERIFY(box->viewport()->rect().contains(shown));
        save(*gate, QStringLiteral("gate-focus-mail-link"));
        {
            // Enter opens a mail to the address, as a click does.
            navro::platform::PluginRegistry registry;
            auto launcher = std::make_unique<navro::platform::RecordingUrlLauncher>();
            auto *recording = launcher.get();
            registry.registerPlugin(navro::platform::PluginKind::UrlLauncher, std::move(launcher));
            navro::platform::setRegistry(&registry);
            press(*gate, Qt::Key_Return);
            navro::platform::setRegistry(nullptr);
            QTRY_COMPARE(recording->launched().size(), 1);
            QCOMPARE(recording->launched().first(), mailLinkUrl(link->address()));
        }
        press(*gate, Qt::Key_Tab);
        QCOMPARE(focus(), gate->checkBox());
        press(*gate, Qt::Key_Space);
        QVERIFY(gate->termsAgreed());
        press(*gate, Qt::Key_Tab);
        QCOMPARE(focus(), gate->primaryButton());
        press(*gate, Qt::Key_Return);
        QCOMPARE(gate->step(), 1);
        QCoreApplication::processEvents(); // the new document is measured after layout
        QVERIFY(!gate->isDocumentRead());

        // End scrolls the document while "Back" has the focus.
        gate->backButton()->setFocus(Qt::TabFocusReason);
        press(*gate, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QTRY_VERIFY(gate->isDocumentRead());
        press(*gate, Qt::Key_Backtab);
        QCOMPARE(focus(), gate->checkBox());
        press(*gate, Qt::Key_Space);
        QVERIFY(gate->privacyAgreed());
        press(*gate, Qt::Key_Tab);
        QCOMPARE(focus(), gate->backButton());
        press(*gate, Qt::Key_Tab);
        QCOMPARE(focus(), gate->primaryButton());
        press(*gate, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(gate->isExiting());
        advance(AgreementGate::exitDurationMs);
        QCOMPARE(shell.count(), 1);
    }

    // Enter on "Back" goes back; Enter on a language button switches the language.
    void enterPressesBackAndLanguage()
    {
        auto gate = makeActiveGate();
        scrollToEnd(*gate);
        clickCheckBox(*gate);
        gate->accept();
        QCOMPARE(gate->step(), 1);
        gate->languageButton(LegalLanguage::sinhala)->setFocus(Qt::TabFocusReason);
        press(*gate, Qt::Key_Return);
        QVERIFY(gate->showSinhala());
        gate->backButton()->setFocus(Qt::TabFocusReason);
        press(*gate, Qt::Key_Return);
        QCOMPARE(gate->step(), 0);
    }

    // The language buttons, the document box, the check box and the buttons each show a mark
    // while they have the keyboard focus.
    void focusIsVisible()
    {
        auto gate = makeActiveGate();
        scrollToEnd(*gate);
        QTRY_VERIFY(gate->isDocumentRead());
        clickCheckBox(*gate);
        gate->primaryButton()->clearFocus();
        const QList<QWidget *> controls {gate->languageButton(LegalLanguage::english),
            gate->languageButton(LegalLanguage::sinhala), gate->documentBox(), gate->checkBox(),
            gate->primaryButton()};
        for (QWidget *control : controls) {
            gate->setFocus(); // nothing of the card focused
            QCoreApplication::processEvents();
            const QImage plain = control->grab().toImage();
            control->setFocus(Qt::TabFocusReason);
            QVERIFY(control->hasFocus());
            QCoreApplication::processEvents();
            const QImage focused = control->grab().toImage();
            QVERIFY2(plain != focused, control->metaObject()->className());
            if (control == gate->documentBox())
                save(*gate, QStringLiteral("gate-focus-document"));
            if (control == gate->checkBox())
                save(*gate, QStringLiteral("gate-focus-checkbox"));
            if (control == gate->languageButton(LegalLanguage::sinhala))
                save(*gate, QStringLiteral("gate-focus-language"));
        }
    }

    // A second start with the flag stored goes straight to the shell: no step, no card.
    void acceptedStartOpensShellAtOnce()
    {
        QVERIFY(m_prefs->setBool(QStringLiteral("agreement_accepted"), true));
        auto gate = makeGate();
        QSignalSpy shell(gate.get(), &AgreementGate::shellRequested);
        QTRY_COMPARE(shell.count(), 1);
        QCOMPARE(shell.at(0).at(0).toBool(), true);
        QVERIFY(gate->isLoading());
        QVERIFY(!gate->documentView());
    }

    void backClearsBothTicks()
    {
        auto gate = makeGate();
        waitLoaded(*gate);
        scrollToEnd(*gate);
        clickCheckBox(*gate);
        gate->accept();
        QCOMPARE(gate->step(), 1);
        scrollToEnd(*gate);
        clickCheckBox(*gate);
        QVERIFY(gate->privacyAgreed());
        QTest::mouseClick(gate->backButton(), Qt::LeftButton);
        QCOMPARE(gate->step(), 0);
        QVERIFY(!gate->termsAgreed());
        QVERIFY(!gate->privacyAgreed());
        QCOMPARE(gate->documentBox()->verticalScrollBar()->value(), 0);
        QVERIFY(!gate->primaryButton()->isEnabled());
    }

    // A document shorter than its box needs no scrolling to count as read.
    void shortDocumentCountsAsRead()
    {
        const LegalDocument terms = shortDocument(LegalDocumentKind::terms);
        const LegalDocument privacy = shortDocument(LegalDocumentKind::privacy);
        auto gate = makeGate({&terms, &privacy});
        waitLoaded(*gate);
        QCOMPARE(gate->documentBox()->verticalScrollBar()->maximum(), 0);
        QTRY_COMPARE(gate->progress(), 1.0);
        QVERIFY(gate->checkBox()->isEnabled());
        clickCheckBox(*gate);
        gate->accept();
        QCOMPARE(gate->step(), 1);
        // The next step's short document is read at once as well.
        QTRY_COMPARE(gate->progress(), 1.0);
        QVERIFY(gate->checkBox()->isEnabled());
    }

    // Switching the language keeps the step, clears both ticks and the progress, starts at the
    // top and is stored for the next start (and the legal viewer).
    void languageSwitchClearsTicksAndIsStored()
    {
        {
            auto gate = makeGate();
            waitLoaded(*gate);
            QVERIFY(!gate->showSinhala());
            scrollToEnd(*gate);
            clickCheckBox(*gate);
            gate->accept();
            scrollToEnd(*gate);
            clickCheckBox(*gate);
            QVERIFY(gate->privacyAgreed());

            QTest::mouseClick(gate->languageButton(LegalLanguage::sinhala), Qt::LeftButton);
            QVERIFY(gate->showSinhala());
            QCOMPARE(gate->step(), 1);
            QVERIFY(!gate->termsAgreed());
            QVERIFY(!gate->privacyAgreed());
            QCOMPARE(gate->documentBox()->verticalScrollBar()->value(), 0);
            settle();
            QVERIFY(!gate->isDocumentRead());
            QVERIFY(!gate->primaryButton()->isEnabled());
            QCOMPARE(m_prefs->getString(QStringLiteral("legal_document_language")),
                std::optional<QString>(QStringLiteral("si")));
            QCOMPARE(gate->stepTitleLabel()->text(), QStringLiteral("රහස්\u200Dයතා ප්\u200Dරතිපත්තිය"));
            QCOMPARE(gate->stepCounterLabel()->text(), QStringLiteral("පියවර 2 / 2"));
            QCOMPARE(shown(gate->primaryButton()), QStringLiteral("පිළිගෙන ආරම්භ කරන්න"));
            QCOMPARE(shown(gate->backButton()), QStringLiteral("පෙර පිටුවට"));
            screenshot(*gate, QStringLiteral("gate-privacy-si"));

            // Choosing the shown language again changes nothing.
            scrollToEnd(*gate);
            clickCheckBox(*gate);
            QTest::mouseClick(gate->languageButton(LegalLanguage::sinhala), Qt::LeftButton);
            QVERIFY(gate->privacyAgreed());
        }
        // The next start opens in Sinhala at step 1 of 2.
        auto gate = makeGate();
        waitLoaded(*gate);
        QVERIFY(gate->showSinhala());
        QCOMPARE(gate->step(), 0);
        QCOMPARE(gate->stepTitleLabel()->text(), QStringLiteral("සේවා කොන්දේසි"));
        QCOMPARE(shown(gate->primaryButton()), QStringLiteral("ඉදිරියට"));
        screenshot(*gate, QStringLiteral("gate-terms-si"));
        scrollToEnd(*gate);
        QTRY_VERIFY(gate->isDocumentRead());
        clickCheckBox(*gate);
        screenshot(*gate, QStringLiteral("gate-terms-si-read"));

        QTest::mouseClick(gate->languageButton(LegalLanguage::english), Qt::LeftButton);
        QVERIFY(!gate->termsAgreed());
        QCOMPARE(m_prefs->getString(QStringLiteral("legal_document_language")),
            std::optional<QString>(QStringLiteral("en")));
    }

    // The document view: two-digit numbers, titles in the shown language, sections outside the
    // matches dimmed, highlights in the texts.
    void documentViewNumbersDimsAndHighlights()
    {
        const LegalDocument &terms = termsDocument();
        const QString query = QStringLiteral("sri lanka");
        LegalDocumentView view(
            terms, LegalLanguage::english, query, matchingSections(terms, query));
        LegalSectionList *list = view.sectionList();
        QCOMPARE(list->sectionCount(), 9);
        QCOMPARE(list->sectionView(0)->numberText(), QStringLiteral("01"));
        QCOMPARE(list->sectionView(8)->numberText(), QStringLiteral("09"));
        QCOMPARE(list->sectionView(6)->titleText(), QStringLiteral("Governing law"));
        for (int i = 0; i < 9; ++i)
            QCOMPARE(list->sectionOpacity(i), i == 6 ? 1.0 : 0.28);

        view.setLanguage(LegalLanguage::sinhala);
        QCOMPARE(list->sectionView(6)->titleText(), terms.sections.at(6).title.si);

        view.setSearch(QString(), std::nullopt);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(list->sectionOpacity(i), 1.0);

        // A picture of a searched document, as the legal viewer shows it.
        const LegalDocument &privacy = privacyPolicyDocument();
        const QString data = QStringLiteral("data");
        QScrollArea area;
        area.setStyleSheet(QStringLiteral("QScrollArea { background: #0A0A0A; border: none; }"));
        auto *searched = new LegalDocumentView(privacy, LegalLanguage::english, data,
            matchingSections(privacy, QStringLiteral("never")));
        area.setWidgetResizable(true);
        area.setWidget(searched);
        searched->setAutoFillBackground(false);
        area.viewport()->setAutoFillBackground(false);
        area.resize(800, 1400);
        area.show();
        settle();
        save(area, QStringLiteral("document-search-en"));
    }

    // Without a title bar given, the gate shows the application's own.
    void defaultTitleBarIsTheWindowTitleBar()
    {
        AgreementGate gate(*m_prefs);
        QVERIFY(qobject_cast<navro::ui::WindowTitleBar *>(gate.titleBar()));
        QCOMPARE(gate.titleBar()->parentWidget(), &gate);
    }

    // Only exactly "si" opens the gate in Sinhala.
    void storedLanguageOtherThanSiIsEnglish()
    {
        QVERIFY(
            m_prefs->setString(QStringLiteral("legal_document_language"), QStringLiteral("SI")));
        auto gate = makeGate();
        waitLoaded(*gate);
        QVERIFY(!gate->showSinhala());
    }
};

QTEST_MAIN(AgreementGateTest)
#include "test_agreement_gate.moc"
