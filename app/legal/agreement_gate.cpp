/*
 * Leads the user through two legal documents, terms at step 0 and privacy policy at step 1, and
 * asks for the shell once both are accepted. load reads the stored answers: an earlier acceptance
 * requests the shell at once, otherwise the card appears. Each step then runs the same course:
 * trackScroll notices that the end was reached, setAgreed takes the tick, and accept moves on or
 * stores the acceptance and starts the exit. Step, language, progress and agreements are kept in
 * members, and refresh copies them to the widgets, so a change to them must end in refresh.
 */
#include "app/legal/agreement_gate.h"

#include "app/legal/agreement_check_box.h"
#include "app/legal/legal_document_badge.h"
#include "app/legal/legal_document_view.h"
#include "app/legal/legal_documents.h"
#include "app/legal/legal_style.h"
#include "app/legal/legal_transition_layer.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/tween.h"
#include "app/ui/window_title_bar.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace navro::legal {

namespace {

// The least room in pixels kept between the card and each edge of the body.
constexpr int cardMargin = 24;

// The gate's own texts, English and Sinhala.
LocalizedText stepTitle(int step)
{
    return step == 0
        ? LocalizedText {QStringLiteral("Terms of Service"), QStringLiteral("සේවා කොන්දේසි")}
        : LocalizedText {
            QStringLiteral("Privacy Policy"), QStringLiteral("රහස්\u200Dයතා ප්\u200Dරතිපත්තිය")};
}

LocalizedText checkboxLabel(int step)
{
    return step == 0
        ? LocalizedText {QStringLiteral("I have read and agree to the Terms of Service"),
            QStringLiteral("මම සේවා කොන්දේසි කියවා ඊට එකඟ වෙමි")}
        : LocalizedText {QStringLiteral("I acknowledge and agree to the Privacy Policy"),
            QStringLiteral("රහස්\u200Dයතා ප්\u200Dරතිපත්තිය මම කියවා පිළිගනිමි")};
}

LocalizedText primaryLabel(int step)
{
    return step == 0
        ? LocalizedText {QStringLiteral("Next"), QStringLiteral("ඉදිරියට")}
        : LocalizedText {QStringLiteral("Accept & Start"), QStringLiteral("පිළිගෙන ආරම්භ කරන්න")};
}

const LocalizedText backLabel {QStringLiteral("Back"), QStringLiteral("පෙර පිටුවට")};
const LocalizedText unreadHint {QStringLiteral("Read to the end to enable the agreement."),
    QStringLiteral("අවසානය දක්වා කියවන්න - එතකොට පමණක් පහත කොටුම ක්\u200Dරියාත්මක වේ.")};
const LocalizedText readHint {QStringLiteral("You have reached the end of the document."),
    QStringLiteral("ලේඛනය අවසානය දක්වා කියවා ඇත.")};

// Steps count from 0 but are shown from 1: step 0 reads "Step 1 of 2". The total is written into
// both texts and has to agree with the range that goToStep accepts.
QString counterText(int step, bool sinhala)
{
    return sinhala ? QStringLiteral("පියවර ") + QString::number(step + 1) + QStringLiteral(" / 2")
                   : QStringLiteral("Step ") + QString::number(step + 1) + QStringLiteral(" of 2");
}

// The keyboard focus mark of the gate's buttons and document box.
QString focusBorder()
{
    return ui::style::css(style::focusRing);
}

bool isActivationKey(const QKeyEvent *key)
{
    // Enter on the number pad arrives with the keypad modifier set, so that one is masked out
    // first. Other modifiers still count: Ctrl+Enter is not an activation.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

} // namespace

AgreementGate::AgreementGate(platform::Preferences &preferences, QWidget *titleBar, QWidget *parent)
    : AgreementGate(
        preferences, Documents {&termsDocument(), &privacyPolicyDocument()}, titleBar, parent)
{ }

// Only the pointers to the documents are kept, so documents passed in must outlive the gate. A
// null pointer selects the built-in document for that step, which lets currentDocument dereference
// without a check.
AgreementGate::AgreementGate(
    platform::Preferences &preferences, Documents documents, QWidget *titleBar, QWidget *parent)
    : QWidget(parent)
    , m_store(preferences)
    , m_documents(documents)
{
    if (!m_documents.terms)
        m_documents.terms = &termsDocument();
    if (!m_documents.privacy)
        m_documents.privacy = &privacyPolicyDocument();
    // Has to come before setTitleBar, which casts the layout made here and inserts the bar at its
    // top.
    buildUi();
    // The gate runs before the shell, so it carries the window title bar itself.
    setTitleBar(titleBar ? titleBar : new ui::WindowTitleBar);
    // The stored values are read once the caller has had the chance to connect shellRequested.
    QTimer::singleShot(0, this, &AgreementGate::load);
}

AgreementGate::~AgreementGate() = default;

// Builds the widget tree once, with most labels still empty and no document in the box. load fills
// both through showDocument and refresh when the card is needed.
void AgreementGate::buildUi()
{
    setObjectName(QStringLiteral("agreementGate"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#agreementGate { background: %1; }")
                      .arg(style::pageBackground.name()));
    // Child widgets inherit this palette, so parts that no style sheet colours still come out
    // dark.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, style::pageBackground);
    dark.setColor(QPalette::Base, style::documentBoxFill);
    dark.setColor(QPalette::WindowText, style::text);
    dark.setColor(QPalette::Text, style::text);
    dark.setColor(QPalette::ButtonText, style::text);
    setPalette(dark);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_pages = new QStackedWidget(this);
    root->addWidget(m_pages, 1);

    // Page 0: loading.
    auto *loading = new QWidget(m_pages);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(
        new ui::LoadingSpinner(36, style::accent, 3.5, loading), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    // Page 1: the card centred in the rest of the window.
    m_body = new QWidget(m_pages);
    // The body can change size while the gate does not, for instance when a title bar is put in
    // above it. eventFilter therefore places the card on the body's own resize too.
    m_body->installEventFilter(this);
    m_pages->addWidget(m_body);

    m_card = new QFrame(m_body);
    m_card->setObjectName(QStringLiteral("agreementCard"));
    m_card->setStyleSheet(
        ui::style::panelStyleSheet(QStringLiteral("QFrame#agreementCard"), style::cardFill, 20));
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(m_card);
    cardLayout->addWidget(m_content);

    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(28, 24, 28, 22);
    column->setSpacing(0);

    // 1. Header row.
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    m_badge = new LegalDocumentBadge(m_content);
    header->addWidget(m_badge);
    m_stepTitle = new QLabel(m_content);
    m_stepTitle->setStyleSheet(ui::style::textStyleSheet(
        style::text, ui::text::screenTitle.size, ui::text::screenTitle.weight));
    header->addWidget(m_stepTitle, 1);
    m_counter = new QLabel(m_content);
    m_counter->setStyleSheet(ui::style::textStyleSheet(style::grey, ui::style::textBody));
    header->addWidget(m_counter);
    auto *toggle = new QFrame(m_content);
    toggle->setObjectName(QStringLiteral("languageToggle"));
    toggle->setStyleSheet(
        QStringLiteral("QFrame#languageToggle { background: %1; border: 1px solid "
                       "%2; border-radius: %3px; }")
            .arg(ui::style::css(style::toggleFill), ui::style::css(style::thinBorder))
            .arg(ui::style::radiusChip));
    auto *toggleLayout = new QHBoxLayout(toggle);
    toggleLayout->setContentsMargins(3, 3, 3, 3);
    toggleLayout->setSpacing(2);
    m_langEn = new QPushButton(legalLanguageShortLabel(LegalLanguage::english), toggle);
    m_langSi = new QPushButton(legalLanguageShortLabel(LegalLanguage::sinhala), toggle);
    for (QPushButton *button : {m_langEn, m_langSi}) {
        button->setCursor(Qt::PointingHandCursor);
        // With TabFocus a mouse click does not move the focus: after switching language by mouse,
        // the arrow keys still scroll the document if its box had the focus.
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
        toggleLayout->addWidget(button);
    }
    connect(m_langEn, &QPushButton::clicked, this, [this] { setLanguage(false); });
    connect(m_langSi, &QPushButton::clicked, this, [this] { setLanguage(true); });
    header->addWidget(toggle);
    column->addLayout(header);
    column->addSpacing(18);

    // 2. The document box.
    m_box = new QScrollArea(m_content);
    m_box->setObjectName(QStringLiteral("legalDocumentBox"));
    m_box->setWidgetResizable(true);
    m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->setStyleSheet(ui::style::panelStyleSheet(QStringLiteral("QScrollArea#legalDocumentBox"),
                             style::documentBoxFill, ui::style::radiusPanel)
        + QStringLiteral("QScrollArea#legalDocumentBox > QWidget#qt_scrollarea_viewport"
                         " { background: transparent; }")
        + ui::style::scrollBarStyleSheet()
        + QStringLiteral("QScrollArea#legalDocumentBox:focus { border: 1px solid %1; }")
              .arg(focusBorder()));
    // Reached by Tab; the arrows and PageUp/PageDown scroll it, Home and End are the gate's.
    m_box->setFocusPolicy(Qt::StrongFocus);
    // The viewport would otherwise paint its own rectangle over the rounded panel that the box
    // draws.
    m_box->viewport()->setAutoFillBackground(false);
    m_box->viewport()->setAttribute(Qt::WA_TranslucentBackground);
    column->addWidget(m_box, 1);
    QScrollBar *bar = m_box->verticalScrollBar();
    // The share read is value over maximum, so both signals matter: scrolling changes the value,
    // while a resize or a new text changes the maximum.
    connect(bar, &QScrollBar::valueChanged, this, &AgreementGate::trackScroll);
    connect(bar, &QScrollBar::rangeChanged, this, &AgreementGate::trackScroll);
    column->addSpacing(12);

    // 3. Progress and hint.
    m_progressBar = new QProgressBar(m_content);
    m_progressBar->setRange(0, 1000);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(3);
    column->addWidget(m_progressBar);
    column->addSpacing(8);
    m_hint = new QLabel(m_content);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    column->addSpacing(14);

    // 4. Checkbox row and buttons.
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    m_checkRow = new QWidget(m_content);
    m_checkRow->installEventFilter(this);
    auto *checkLayout = new QHBoxLayout(m_checkRow);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    checkLayout->setSpacing(10);
    m_check = new AgreementCheckBox(m_checkRow);
    m_check->installEventFilter(this);
    // clicked is not emitted by setChecked, so refresh can set the box without coming back here.
    // The box has already switched itself when this runs, and setAgreed decides whether that
    // stands.
    connect(m_check, &QAbstractButton::clicked, this, [this](bool checked) { setAgreed(checked); });
    checkLayout->addWidget(m_check, 0, Qt::AlignVCenter);
    m_checkLabel = new QLabel(m_checkRow);
    m_checkLabel->setWordWrap(true);
    checkLayout->addWidget(m_checkLabel, 1);
    bottom->addWidget(m_checkRow, 1);

    m_back = new QPushButton(m_content);
    m_back->setCursor(Qt::PointingHandCursor);
    // The call with four values fills %1 to %4 in one pass; each later call fills the lowest
    // number left, so %5 becomes the radius and %6 the font size.
    m_back->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %2; border: 1px solid %3;"
                       " border-radius: %5px; padding: 9px 18px; font-size: %6px; }"
                       "QPushButton:hover { background: %4; }"
                       "QPushButton:focus { border: 1px solid %1; }")
            .arg(focusBorder(), ui::style::css(style::secondaryButtonText),
                ui::style::css(style::secondaryButtonBorder),
                ui::style::css(style::secondaryButtonHover))
            .arg(ui::style::radiusControl)
            .arg(ui::style::textLarge));
    m_back->installEventFilter(this);
    connect(m_back, &QPushButton::clicked, this, [this] { goToStep(0); });
    bottom->addWidget(m_back);

    m_primary = new QPushButton(m_content);
    m_primary->setCursor(Qt::PointingHandCursor);
    m_primary->setLayoutDirection(Qt::RightToLeft); // icon after the label
    m_primary->setIconSize(QSize(16, 16));
    // The border is there all the time, transparent without focus, so gaining focus only colours
    // it. Its 2 px and the 8 px padding make 10 px above and below the label, the same as the back
    // button's 1 and 9.
    m_primary->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %5; border: 2px solid transparent;"
            " border-radius: %7px; padding: 8px 18px; font-size: %8px; font-weight: 600; }"
            "QPushButton:hover { background: %2; }"
            "QPushButton:focus { border: 2px solid %4; }"
            "QPushButton:disabled { background: %3; color: %6; }")
            .arg(style::accent.name(), style::accent.lighter(112).name(),
                ui::style::css(style::withAlpha(style::accent, 64)), focusBorder(),
                ui::style::css(style::text), ui::style::css(style::disabledButtonText))
            .arg(ui::style::radiusControl)
            .arg(ui::style::textLarge));
    m_primary->installEventFilter(this);
    connect(m_primary, &QPushButton::clicked, this, &AgreementGate::accept);
    bottom->addWidget(m_primary);
    column->addLayout(bottom);

    // Created after the card and under the same parent, so it is stacked above the card and can
    // cover it during the animations.
    m_layer = new LegalTransitionLayer(m_body);
    m_layer->setFill(style::cardFill, style::cardRadius);

    // The callback reads the tween through the member, which is assigned before any run starts.
    // The value goes from 0 to 1 and is handed to the layer unchanged.
    m_transition = new ui::Tween(0.0, stepTransitionMs, QEasingCurve::Linear, this,
        [this] { m_layer->setProgress(m_transition->value()); });
    m_transition->setOnFinished([this] { m_layer->clear(); });

    m_exit = new ui::Tween(0.0, exitDurationMs, QEasingCurve::Linear, this,
        [this] { m_layer->setProgress(m_exit->value()); });
    // The shell is asked for only when the exit has played out. With openShell(false) the receiver
    // can tell this from the immediate request made in load.
    m_exit->setOnFinished([this] { openShell(false); });

    m_pages->setCurrentIndex(0);
}

// Takes over the given bar as a child of the gate and schedules the previous one for deletion.
// Passing the current bar again changes nothing, which keeps it from being deleted; null leaves
// the gate without a bar.
void AgreementGate::setTitleBar(QWidget *titleBar)
{
    if (m_titleBar == titleBar)
        return;
    auto *root = static_cast<QVBoxLayout *>(layout());
    if (m_titleBar) {
        root->removeWidget(m_titleBar);
        m_titleBar->deleteLater();
    }
    m_titleBar = titleBar;
    if (m_titleBar) {
        m_titleBar->setParent(this);
        root->insertWidget(0, m_titleBar);
        m_titleBar->show();
    }
}

LegalLanguage AgreementGate::language() const
{
    return m_showSinhala ? LegalLanguage::sinhala : LegalLanguage::english;
}

const LegalDocument &AgreementGate::currentDocument() const
{
    return m_step == 0 ? *m_documents.terms : *m_documents.privacy;
}

// Null while loading, since showDocument creates the first view at the end of it.
LegalDocumentView *AgreementGate::documentView() const
{
    return m_view.data();
}

QPushButton *AgreementGate::languageButton(LegalLanguage language) const
{
    return language == LegalLanguage::sinhala ? m_langSi : m_langEn;
}

// Queued by the constructor. The guard makes a repeated call harmless once the card is up or the
// shell was requested. If the terms were accepted earlier, m_loading stays true, and that keeps
// scroll tracking, step changes and accept idle until the gate is replaced.
void AgreementGate::load()
{
    if (!m_loading || m_shellOpened)
        return;
    const bool accepted = m_store.readAgreementAccepted();
    const bool sinhala = m_store.readShowSinhala();
    if (accepted) {
        // The loading view stays until the caller replaces the gate.
        openShell(true);
        return;
    }
    // The language must be set before showDocument, which creates the view in it, and m_loading
    // must be cleared before the measurement queued by watchScroll, which would be skipped
    // otherwise.
    m_showSinhala = sinhala;
    m_loading = false;
    showDocument();
    m_pages->setCurrentIndex(1);
    placeCard();
    refresh();
    watchScroll();
}

// Puts a new view of the current step's document into the box, scrolled to the top. It leaves the
// reading state alone: goToStep resets that beforehand and queues a measurement afterwards.
void AgreementGate::showDocument()
{
    auto *view = new LegalDocumentView(currentDocument(), language());
    view->setAutoFillBackground(false);
    if (m_view && m_view->isAncestorOf(QApplication::focusWidget()))
        m_box->setFocus(Qt::OtherFocusReason); // the focus leaves the view that goes
    m_box->setWidget(view); // deletes the previous view
    view->setAutoFillBackground(false); // setWidget turns it on; the box draws the background
    m_view = view;
    // The document's own Tab stops (the support mail link) come right after its box.
    QWidget *previous = m_box;
    for (QWidget *stop : view->findChildren<QWidget *>()) {
        // This tests a bit, so StrongFocus and WheelFocus, which contain TabFocus, pass as well;
        // widgets that take focus by click only, or not at all, are left out of the chain.
        if (stop->focusPolicy() & Qt::TabFocus) {
            QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
    m_box->verticalScrollBar()->setValue(0);
}

// Turns the scroll position into reading progress and unlocks the agreement at the end. It is
// reached from the scroll bar's signals and from watchScroll.
void AgreementGate::trackScroll()
{
    // A hidden box or one without height says nothing about reading, and a maximum of 0 would
    // count below as a document read in full.
    if (m_loading || !m_view || !isVisible() || m_box->viewport()->height() <= 0)
        return;
    const QScrollBar *bar = m_box->verticalScrollBar();
    const int max = bar->maximum();
    if (m_endReached)
        return; // a later scroll or a longer layout (a resize) does not take the end back
    // A value of 300 with a maximum of 1200 gives 0.25; without the cast the integer division
    // would give 0. A maximum of 0 means that the whole document fits, which counts as 1.0.
    const double next = max > 0 ? qBound(0.0, double(bar->value()) / max, 1.0) : 1.0;
    // Small movements are not redrawn, but reaching the end always shows a full bar.
    const bool reachedEnd = next >= 1.0 && m_progress < 1.0;
    if (qAbs(next - m_progress) < 0.001 && !reachedEnd)
        return;
    m_progress = next;
    // Set here and cleared only by resetReading, so scrolling back up keeps the agreement
    // available.
    m_endReached = next >= readThreshold;
    refresh();
}

void AgreementGate::watchScroll()
{
    // A new content changes the scroll range without any scrolling: measure after layout.
    QTimer::singleShot(0, this, &AgreementGate::trackScroll);
}

// Gives the current step's agreement, and only after its document was read. False clears nothing:
// a tick once given goes away only through goToStep or setLanguage.
void AgreementGate::setAgreed(bool value)
{
    if (value && isDocumentRead()) {
        if (m_step == 0)
            m_termsAgreed = true;
        else
            m_privacyAgreed = true;
    }
    refresh(); // also puts a box that was clicked off back on
}

// Switches between the two documents with a cross-fade. The same step, a step outside 0 and 1, and
// calls during loading or the exit are ignored.
void AgreementGate::goToStep(int step)
{
    if (step == m_step || step < 0 || step > 1 || m_loading || m_exiting)
        return;
    // Must be taken before the step changes, while the widgets still show the old texts and
    // document.
    const QPixmap before = snapshotContent();
    m_step = step;
    // Both are cleared in either direction. Going back to the terms means reading and ticking them
    // again; going forward, the terms count as agreed because accept checked them before asking
    // for step 1.
    m_termsAgreed = false;
    m_privacyAgreed = false;
    resetReading();
    showDocument();
    refresh();
    startStepTransition(before);
    watchScroll();
}

// Shows the same step in the other language. The agreement and the reading progress belonged to
// the text that goes, so both start over. Unlike in goToStep, the view stays and changes its text
// in place.
void AgreementGate::setLanguage(bool showSinhala)
{
    if (showSinhala == m_showSinhala || m_exiting)
        return;
    m_showSinhala = showSinhala;
    m_termsAgreed = false;
    m_privacyAgreed = false;
    resetReading();
    if (m_view)
        m_view->setLanguage(language());
    m_box->verticalScrollBar()->setValue(0);
    refresh();
    watchScroll();
    // A failed write is not shown: the language in use stays as chosen.
    m_store.storeShowSinhala(showSinhala);
}

void AgreementGate::resetReading()
{
    m_progress = 0.0;
    m_endReached = false;
}

// Serves both labels of the primary button. Step 0 only moves on and stores nothing, so leaving
// the application at the privacy policy means starting again with the terms; step 1 stores the
// acceptance for both documents.
void AgreementGate::accept()
{
    if (m_loading || m_exiting || !isDocumentRead() || !currentAgreed())
        return;
    if (m_step == 0) {
        goToStep(1);
        return;
    }
    // A failed write still lets the user in; the gate shows again on the next start.
    m_store.storeAgreementAccepted();
    startExit();
}

// The flag is set before the signal is emitted, so shellRequested goes out at most once even if a
// receiver leads back here.
void AgreementGate::openShell(bool immediate)
{
    if (m_shellOpened)
        return;
    m_shellOpened = true;
    emit shellRequested(immediate);
}

// Fades the shell in from fully transparent. The widget owns the effect and deletes it when
// another one is set, so the callbacks reach it through a guarded pointer that turns null by
// itself.
void AgreementGate::fadeInShell(QWidget *shell)
{
    if (!shell)
        return;
    auto *effect = new QGraphicsOpacityEffect(shell);
    effect->setOpacity(0.0);
    shell->setGraphicsEffect(effect);
    QPointer<QGraphicsOpacityEffect> guard(effect);
    // No change callback is passed yet because it needs the tween's own pointer, which exists only
    // after this line.
    auto *fade = new ui::Tween(0.0, shellFadeMs, QEasingCurve::Linear, shell, nullptr);
    fade->setOnChange([guard, fade] {
        if (guard)
            guard->setOpacity(fade->value());
    });
    fade->setOnFinished([guard, shell, fade] {
        // Removing the effect lets the shell paint directly again, without going through an
        // offscreen picture. An effect set by someone else in the meantime is left in place.
        if (guard && shell->graphicsEffect() == guard)
            shell->setGraphicsEffect(nullptr);
        // This runs inside the tween's own callback, so it must not be destroyed before the call
        // has returned.
        fade->deleteLater();
    });
    fade->animateTo(1.0);
}

// Sets the card's widgets from the current state and changes none of it, so it can be called at
// any time and as often as needed.
void AgreementGate::refresh()
{
    const LegalLanguage lang = language();
    const LegalDocument &doc = currentDocument();
    const bool read = isDocumentRead();
    const bool agreed = currentAgreed();

    // A focused control about to be disabled or hidden would hand the focus on along the chain
    // (into the document, whose mail link would scroll it): it goes to the document box instead,
    // where the reading is.
    const QWidget *focus = QApplication::focusWidget();
    // These conditions mirror the setEnabled and setVisible calls further down and have to change
    // together with them. The focus must move before those calls, or Qt has already passed it on.
    if ((focus == m_check && !read) || (focus == m_back && m_step != 1)
        || (focus == m_primary && !(agreed && read)))
        m_box->setFocus(Qt::OtherFocusReason);

    m_badge->setDocument(doc.kind, doc.icon);
    m_stepTitle->setText(stepTitle(m_step).resolve(lang));
    m_counter->setText(counterText(m_step, m_showSinhala));

    // Both looks have the same padding and a 1 px border that is transparent without focus, so
    // focusing a button only colours the border and does not shift its label.
    const QString on = QStringLiteral(
        "QPushButton { background: %1; color: %3; border: 1px solid transparent;"
        " border-radius: 7px; padding: 4px 11px; font-size: %4px; font-weight: 700; }"
        "QPushButton:focus { border: 1px solid %2; }")
                           .arg(style::accent.name(), focusBorder(), ui::style::css(style::text))
                           .arg(ui::style::textBody);
    const QString off = QStringLiteral(
        "QPushButton { background: transparent; color: %2; border: 1px solid transparent;"
        " border-radius: 7px; padding: 4px 11px; font-size: %4px; font-weight: 400; }"
        "QPushButton:hover { color: %3; }"
        "QPushButton:focus { border: 1px solid %1; }")
                            .arg(focusBorder(), style::grey.name(), style::greyHover.name())
                            .arg(ui::style::textBody);
    m_langEn->setStyleSheet(m_showSinhala ? off : on);
    m_langSi->setStyleSheet(m_showSinhala ? on : off);

    // The bar runs from 0 to 1000, so a progress of 0.256 becomes 256. One unit equals the 0.001
    // below which trackScroll skips the redraw.
    m_progressBar->setValue(qRound(m_progress * 1000));
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %2; border: none;"
                       " border-radius: 1px; } QProgressBar::chunk { background: %1;"
                       " border-radius: 1px; }")
            .arg(read ? style::success.name() : style::accent.name(),
                ui::style::css(style::progressTrack)));
    m_hint->setText((read ? readHint : unreadHint).resolve(lang));
    m_hint->setStyleSheet(QStringLiteral("font-size: %2px; color: %1;")
                              .arg(read ? style::success.name() : ui::style::css(style::grey))
                              .arg(ui::style::textSmall));

    {
        // Setting the box here only mirrors the state, so its toggled signal is held back for the
        // length of this block.
        const QSignalBlocker block(m_check);
        m_check->setChecked(agreed);
    }
    m_check->setEnabled(read);
    m_checkRow->setCursor(read ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_checkLabel->setText(checkboxLabel(m_step).resolve(lang));
    m_checkLabel->setStyleSheet(QStringLiteral("font-size: %2px; color: %1;")
                                    .arg(ui::style::css(read ? style::text : style::dimmedText))
                                    .arg(ui::style::textLarge));

    m_back->setVisible(m_step == 1);
    m_back->setText(backLabel.resolve(lang));
    // "&" would be read as a shortcut marker.
    m_primary->setText(QString(primaryLabel(m_step).resolve(lang))
                           .replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_primary->setIcon(ui::IconSet::icon(
        m_step == 0 ? QStringLiteral("arrow_forward") : QStringLiteral("check"), 16, style::text));
    // Enabled exactly when pressing it acts.
    m_primary->setEnabled(agreed && read);
}

// Watches the buttons for Enter, the body for resizes and the checkbox row for clicks. A handled
// key or click is consumed by returning true; a resize goes on to the body.
bool AgreementGate::eventFilter(QObject *watched, QEvent *event)
{
    // Enter (as well as Space) presses the focused button of the gate.
    if (event->type() == QEvent::KeyPress && isActivationKey(static_cast<QKeyEvent *>(event))) {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (button
            && (button == m_primary || button == m_back || button == m_langEn || button == m_langSi
                || button == m_check)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    if (watched == m_body && event->type() == QEvent::Resize)
        placeCard();
    // The label does not take mouse events, so a release on it travels up to the row, while the
    // enabled tick box handles its own clicks. If the step is already agreed, this passes false,
    // which setAgreed does not act on, so the tick stays.
    if (watched == m_checkRow && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && isDocumentRead())
            setAgreed(!currentAgreed());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AgreementGate::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused control leaves unused arrive here: the document scrolls wherever the
    // focus is on the card.
    if (event->modifiers() == Qt::NoModifier && scrollDocumentByKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returns whether the key was used, so keyPressEvent can pass the others on. The bar reports the
// move through valueChanged as it does for the mouse wheel, so trackScroll counts keyboard
// scrolling as well.
bool AgreementGate::scrollDocumentByKey(int key)
{
    if (m_loading || !m_view)
        return false;
    QScrollBar *bar = m_box->verticalScrollBar();
    switch (key) {
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    default:
        return false;
    }
}

void AgreementGate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void AgreementGate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown after loading (or again): a document that fits has no range change to report.
    watchScroll();
}

// Centres the card at its preferred size, or smaller if the margins need the room. A body 700 px
// wide leaves at most 652 for the card; one of 40 would give -8, which is raised to 0. The layer
// covers the whole body.
void AgreementGate::placeCard()
{
    if (!m_body)
        return;
    const QSize area = m_body->size();
    const int w = qMax(0, qMin(style::cardWidth, area.width() - 2 * cardMargin));
    const int h = qMax(0, qMin(style::cardHeight, area.height() - 2 * cardMargin));
    m_card->setGeometry((area.width() - w) / 2, (area.height() - h) / 2, w, h);
    m_layer->setGeometry(m_body->rect());
}

// Gives a picture of the card's content, or a null one when there is nothing on screen;
// startStepTransition takes that as the sign to skip the animation.
QPixmap AgreementGate::snapshotContent()
{
    if (!isVisible() || m_content->size().isEmpty())
        return {};
    // Drawn on the card's own colour so the two pictures blend like the card itself.
    const qreal dpr = m_content->devicePixelRatioF();
    // The picture holds device pixels: content of 600 x 400 at a ratio of 1.5 needs 900 x 600.
    // Setting the ratio on it keeps the drawing in logical units and the result sharp.
    QPixmap picture(m_content->size() * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(style::cardFill);
    // DrawChildren alone leaves out the content widget's own background, so the card colour filled
    // in above shows through.
    m_content->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

// Runs after the widgets already show the new step; the old picture on the layer hides the switch.
void AgreementGate::startStepTransition(const QPixmap &before)
{
    if (before.isNull())
        return;
    m_transition->stop();
    // The layer covers the body, so the content's place is expressed in the body's coordinates.
    const QRect target(m_content->mapTo(m_body, QPoint(0, 0)), m_content->size());
    m_layer->setGeometry(m_body->rect());
    m_layer->showCross(before, QPixmap(), target);
    // The new content is photographed once it has been laid out.
    QTimer::singleShot(0, this, [this] {
        // The layer may have been cleared by the time this runs, and then no second picture is
        // needed.
        if (m_layer->isVisible())
            m_layer->setNewSnapshot(snapshotContent());
    });
    m_transition->run(0.0, 1.0);
}

// Plays the card's exit, whose end requests the shell. From here on m_exiting makes goToStep,
// setLanguage and accept return at once.
void AgreementGate::startExit()
{
    m_exiting = true;
    m_transition->stop();
    // The picture and the position are taken before the card is hidden, since the layer shows this
    // picture in its place.
    const QPixmap card = isVisible() ? m_card->grab() : QPixmap();
    const QRect target = m_card->geometry();
    m_card->hide();
    m_layer->setGeometry(m_body->rect());
    m_layer->showExit(card, target);
    m_exit->run(0.0, 1.0);
}

} // namespace navro::legal
