/*
 * Runs the reader for one legal document: the constructor builds the toolbar, contents list and
 * scroll area, and a few methods then keep them in step. Language and search changes pass through
 * refreshToolbar, which rewrites the labels, match count and section strip from the member state.
 * Scrolling goes to onScroll, which moves the progress line and queues a look at which section is
 * being read, except while a jump from scrollToSection is running. The document is held by
 * reference and read again on these changes, so it has to outlive the screen.
 */
#include "app/legal/legal_document_screen.h"

#include "app/legal/legal_contents_panel.h"
#include "app/legal/legal_document_view.h"
#include "app/legal/legal_section_list.h"
#include "app/legal/legal_section_view.h"
#include "app/legal/legal_style.h"
#include "app/legal/legal_toolbar_button.h"
#include "app/legal/legal_viewer_rules.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/document_search_field.h"
#include "app/ui/focus_ring_frame.h"
#include "app/ui/language_tab_switch.h"
#include "app/ui/section_counter.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"
#include "app/ui/tween.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace navro::legal {

// The toolbar's own drawing: its dark fill, the rule along its bottom and the reading progress.
class LegalViewerToolbar : public QWidget
{
public:
    explicit LegalViewerToolbar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("legalViewerToolbar"));
    }
    // Takes a fraction of the toolbar's width: 0.25 on an 800 px toolbar draws a line of 200 px.
    void setProgress(double progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ui::style::windowBackground);
        painter.fillRect(QRect(0, height() - 1, width(), 1), style::rule);
        // Drawn after the rule because the two overlap: the line's lower pixel row covers the rule
        // as far as the reader has come.
        painter.fillRect(QRectF(0, height() - 2, width() * m_progress, 2), style::accent);
    }

private:
    double m_progress = 0.0;
};

namespace {

// Starts fast and settles slowly. The segment begins at (0, 0) implicitly and has to end at (1, 1)
// for the animation to arrive at its target.
QEasingCurve scrollCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// Gives null when there is no registry or when reaching it throws a standard exception. The
// pointer is borrowed from the registry, and the methods that use it check for null.
platform::Preferences *registryPreferences()
{
    try {
        if (platform::hasRegistry())
            return &platform::registry().preferences();
    } catch (const std::exception &) { }
    return nullptr;
}

// Keeps the order of the sections, so a section index is also valid in this list.
QStringList headings(const LegalDocument &document, LegalLanguage language)
{
    QStringList titles;
    for (const LegalSection &section : document.sections)
        titles.append(section.localizedTitle(language));
    return titles;
}

} // namespace

LegalDocumentScreen::LegalDocumentScreen(
    const LegalDocument &document, platform::Preferences *preferences, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_preferences(preferences ? preferences : registryPreferences())
{
    setObjectName(QStringLiteral("legalDocumentScreen"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbar = new LegalViewerToolbar(this);
    auto *bar = new QVBoxLayout(m_toolbar);
    bar->setContentsMargins(24, 10, 24, 12);
    bar->setSpacing(0);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(6);
    controls->addStretch(1);
    m_matchCount = new QLabel(m_toolbar);
    m_matchCount->setObjectName(QStringLiteral("legalMatchCount"));
    m_matchCount->setTextFormat(Qt::PlainText);
    controls->addWidget(m_matchCount);
    controls->addSpacing(6);
    m_find = new LegalToolbarButton(LegalToolbarButton::Glyph::search, QString(), m_toolbar);
    connect(m_find, &QAbstractButton::clicked, this,
        [this] { m_searchOpen ? closeSearch() : openSearch(); });
    controls->addWidget(m_find);
    m_copy = new LegalToolbarButton(LegalToolbarButton::Glyph::copy, QString(), m_toolbar);
    connect(m_copy, &QAbstractButton::clicked, this, &LegalDocumentScreen::copyDocument);
    controls->addWidget(m_copy);
    controls->addSpacing(10);
    m_languageSwitch = new ui::LanguageTabSwitch(
        0,
        [this](int index) {
            // Tab 1 is Sinhala and any other index counts as English, the reverse of the mapping
            // in refreshToolbar.
            setLanguage(index == 1 ? LegalLanguage::sinhala : LegalLanguage::english);
        },
        m_toolbar);
    m_languageSwitch->setAccessibleName(QStringLiteral("Language"));
    auto *languageFrame
        = new ui::FocusRingFrame(m_languageSwitch, ui::style::radiusCard, 3, m_toolbar);
    // Left and right choose a language, Enter and Space the other one.
    languageFrame->setOnArrow([this](int key) {
        if (key == Qt::Key_Left)
            setLanguage(LegalLanguage::english);
        else if (key == Qt::Key_Right)
            setLanguage(LegalLanguage::sinhala);
    });
    languageFrame->setOnActivate([this] {
        setLanguage(
            m_language == LegalLanguage::english ? LegalLanguage::sinhala : LegalLanguage::english);
    });
    controls->addWidget(languageFrame);
    bar->addLayout(controls);

    m_searchBox = new QWidget(m_toolbar);
    m_searchBox->setMaximumHeight(0);
    auto *searchLayout = new QVBoxLayout(m_searchBox);
    searchLayout->setContentsMargins(0, 10, 0, 0);
    m_searchField = new ui::DocumentSearchField(QString(), m_searchBox);
    searchLayout->addWidget(m_searchField);
    connect(m_searchField, &QLineEdit::textChanged, this, &LegalDocumentScreen::updateQuery);
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] {
        // Enter goes to the first match each time, wherever the reader is; it does not step
        // through the matches.
        if (!m_matches.isEmpty())
            scrollToSection(m_matches.first());
    });
    m_searchBox->setVisible(false);
    bar->addWidget(m_searchBox);
    // The tween runs from 0 (closed) to 1 (open) as a share of the box's natural height, so a 50
    // px box is limited to 25 px at 0.5. The height is measured again at each step, so a change in
    // the field's size hint is picked up.
    m_searchTween = new ui::Tween(0.0, searchFieldMs, ui::easeOutCubic(), this, [this] {
        const int full = m_searchBox->layout()->sizeHint().height();
        m_searchBox->setMaximumHeight(int(full * m_searchTween->value()));
    });
    m_searchTween->setOnFinished([this] {
        // A search reopened while the box was still closing has set m_searchOpen again, and then
        // the box has to stay visible.
        if (!m_searchOpen)
            m_searchBox->setVisible(false);
    });

    m_strip = new ui::SectionCounter(headings(document, m_language), 0, m_toolbar);
    bar->addSpacing(10);
    bar->addWidget(m_strip);
    column->addWidget(m_toolbar);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_contents = new LegalContentsPanel(
        document, m_language, [this](int index) { scrollToSection(index); }, this);
    body->addWidget(m_contents);
    m_contentsRule = new QWidget(this);
    m_contentsRule->setFixedWidth(1);
    m_contentsRule->setAttribute(Qt::WA_StyledBackground);
    m_contentsRule->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::style::css(style::rule)));
    body->addWidget(m_contentsRule);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("legalDocumentArea"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFocusPolicy(Qt::StrongFocus);
    m_area->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
    // Created without a parent because setWidget below makes the scroll area its owner.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("legalDocumentPage"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 72);
    m_view = new LegalDocumentView(document, m_language, QString(), std::nullopt, page);
    m_view->setColumnLayout(640, 40);
    // A new layout (a resize, a language, the first one) moves the sections without a scroll.
    m_view->installEventFilter(this);
    pageLayout->addWidget(m_view);
    pageLayout->addStretch(1);
    m_area->setWidget(page);
    // The page shows through (the scroll area turned the fills on).
    page->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(false);
    body->addWidget(m_area, 1);
    column->addLayout(body, 1);

    QScrollBar *scroll = m_area->verticalScrollBar();
    connect(scroll, &QScrollBar::valueChanged, this, &LegalDocumentScreen::onScroll);
    // The range changes when the window or the text changes size, even if the position stays the
    // same, and the progress depends on both.
    connect(scroll, &QScrollBar::rangeChanged, this, &LegalDocumentScreen::onScroll);
    // Each step moves the scroll bar and so comes back through onScroll, which updates the
    // progress line but leaves the active section alone while the tween runs.
    m_scrollTween = new ui::Tween(0.0, scrollMs, scrollCurve(), this, [this] {
        m_area->verticalScrollBar()->setValue(int(std::lround(m_scrollTween->value())));
    });

    // The buttons and the search field were created with empty texts. loadLanguage returns early
    // without preferences or when the stored language is the one in use, so the toolbar has to be
    // filled before it.
    refreshToolbar();
    applyLayout();
    loadLanguage();
}

LegalDocumentScreen::~LegalDocumentScreen() = default;

// Defined here because LegalViewerToolbar is merely declared in the header, and the conversion to
// QWidget needs the full class.
QWidget *LegalDocumentScreen::toolbar() const
{
    return m_toolbar;
}

// Takes over the stored language without writing it back, and leaves the search, the scroll
// position and the active section alone, whereas setLanguage resets those three.
void LegalDocumentScreen::loadLanguage()
{
    if (!m_preferences)
        return;
    const LegalLanguage stored = legalLanguageFromCode(
        m_preferences->getString(QString::fromLatin1(legalDocumentLanguageKey)));
    if (stored == m_language)
        return;
    m_language = stored;
    m_view->setLanguage(stored);
    m_contents->setLanguage(stored);
    refreshToolbar();
}

void LegalDocumentScreen::setLanguage(LegalLanguage language)
{
    // This also stops a loop: refreshToolbar selects the tab, and if the switch reports that back,
    // the language already matches.
    if (language == m_language)
        return;
    // Language and active section are set before closeSearch, because that may call
    // refreshToolbar, which draws the strip from both.
    m_language = language;
    m_activeSection = 0;
    closeSearch();
    m_view->setLanguage(language);
    m_contents->setLanguage(language);
    // m_activeSection was written directly above, so setActiveSection(0) would return early; the
    // contents list has to be told here.
    m_contents->setActive(0);
    // Stopped first, or the next step of a running jump would overwrite the return to the top.
    m_scrollTween->stop();
    m_area->verticalScrollBar()->setValue(0);
    refreshToolbar();
    storeLanguage();
}

void LegalDocumentScreen::storeLanguage()
{
    // A failure to store is not shown; the language in use stays as chosen.
    if (m_preferences)
        m_preferences->setString(
            QString::fromLatin1(legalDocumentLanguageKey), legalLanguageCode(m_language));
}

void LegalDocumentScreen::copyDocument()
{
    QApplication::clipboard()->setText(legalDocumentPlainText(m_document, m_language));
    ui::showSuccessToast(this, legalCopiedMessage(m_language));
}

void LegalDocumentScreen::openSearch()
{
    // Set before the toolbar is refreshed, which picks the close glyph from it, and before the
    // tween starts, whose finish would otherwise hide the box.
    m_searchOpen = true;
    m_searchBox->setVisible(true);
    m_searchTween->animateTo(1.0);
    refreshToolbar();
    m_searchField->setFocus(Qt::OtherFocusReason);
}

void LegalDocumentScreen::closeSearch()
{
    // setLanguage calls this whether or not a search is open; with nothing typed and nothing open
    // there is nothing to undo.
    if (m_searchField->text().isEmpty() && !m_searchOpen)
        return;
    const bool hadFocus = m_searchField->hasFocus();
    {
        // Without the blocker, clear() would send textChanged and run updateQuery in the middle of
        // closing. The lines below do that reset themselves.
        const QSignalBlocker blocker(m_searchField);
        m_searchField->clear();
    }
    m_searchOpen = false;
    m_query.clear();
    m_matches.clear();
    m_view->setSearch(QString(), std::nullopt);
    m_contents->setMatches(std::nullopt);
    m_searchTween->animateTo(0.0);
    refreshToolbar();
    // The field is about to be hidden, so the keyboard focus goes to the button that opens it
    // again; focus held elsewhere is not touched.
    if (hadFocus)
        m_find->setFocus(Qt::OtherFocusReason);
}

void LegalDocumentScreen::updateQuery(const QString &text)
{
    // Surrounding spaces do not count: " fee " searches for "fee", and spaces alone mean no
    // search.
    m_query = text.trimmed();
    m_matches = m_query.isEmpty() ? QList<int>() : matchingSections(m_document, m_query);
    if (m_query.isEmpty()) {
        // No value means that no search is on, which differs from an empty list, a search that
        // found nothing. The view and the contents list must be given the right one of the two.
        m_view->setSearch(QString(), std::nullopt);
        m_contents->setMatches(std::nullopt);
    } else {
        m_view->setSearch(m_query, m_matches);
        m_contents->setMatches(m_matches);
    }
    refreshToolbar();
    // The jump rule may give no section, and then the document stays where it is.
    if (const std::optional<int> jump = legalSearchJump(m_matches, m_activeSection))
        scrollToSection(*jump);
}

// Ignores an index out of range and a section that is hidden inside the page, since it has no
// useful position. Otherwise it animates the scroll bar until the section's top lies 12 px below
// the toolbar.
void LegalDocumentScreen::scrollToSection(int index)
{
    if (index < 0 || index >= m_document.sections.size())
        return;
    LegalSectionView *section = m_view->sectionList()->sectionView(index);
    QWidget *content = m_area->widget();
    if (!section || !content || !section->isVisibleTo(content))
        return;
    QScrollBar *scroll = m_area->verticalScrollBar();
    const int anchor = m_toolbar->mapTo(window(), QPoint(0, m_toolbar->height())).y() + 12;
    const int sectionTop = section->mapTo(window(), QPoint(0, 0)).y();
    // Both positions are in window coordinates, so their difference is the distance still to
    // scroll. With the anchor at 160, the section at 500 and the bar at 300 the target is 640; if
    // the bar ends at 600, it stops there.
    const int target = std::clamp(sectionTop - anchor + scroll->value(), 0, scroll->maximum());
    // The tween still holds the value of its last jump, so it is first set to where the reader is
    // now; otherwise the text would leap before moving.
    m_scrollTween->setValue(scroll->value());
    m_scrollTween->animateTo(target);
    // Set here because tracking pauses during the jump, and because a section near the end may not
    // reach the anchor at all.
    setActiveSection(index);
}

void LegalDocumentScreen::onScroll()
{
    QScrollBar *scroll = m_area->verticalScrollBar();
    const double progress = legalReadingProgress(scroll->value(), scroll->maximum());
    // Steps under 0.4 percent are skipped to save repaints, except at the two ends: going from
    // 0.998 to 1.0 is a small step, but without the exception the line would stop short of full.
    if (std::abs(progress - m_readingProgress) >= 0.004
        || (progress != m_readingProgress && (progress == 1.0 || progress == 0.0))) {
        m_readingProgress = progress;
        m_toolbar->setProgress(progress);
    }
    if (m_scrollTween->isRunning())
        return; // a jump to a section decides the active one itself
    scheduleTracking();
}

void LegalDocumentScreen::scheduleTracking()
{
    // Many scroll and layout events in one turn of the event loop lead to a single measurement.
    if (m_trackingScheduled)
        return;
    m_trackingScheduled = true;
    QPointer<LegalDocumentScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before measuring, so a request that arrives during the measurement gets a run of
        // its own.
        self->m_trackingScheduled = false;
        self->trackActiveSection();
    });
}

void LegalDocumentScreen::trackActiveSection()
{
    // A jump may have started between the request and this call.
    if (m_scrollTween->isRunning())
        return;
    QScrollBar *scroll = m_area->verticalScrollBar();
    // This line lies 120 px below the spot where scrollToSection puts a section: with the toolbar
    // ending at 148 they are at 280 and 160. A section just jumped to is therefore well above the
    // line.
    const int threshold = m_toolbar->mapTo(window(), QPoint(0, m_toolbar->height())).y() + 12 + 120;
    QList<std::optional<double>> tops;
    for (int i = 0; i < m_view->sectionList()->sectionCount(); ++i) {
        LegalSectionView *section = m_view->sectionList()->sectionView(i);
        // A hidden section still gets an entry, so that positions in the list remain section
        // indices.
        if (!section || !section->isVisibleTo(m_area->widget()))
            tops.append(std::nullopt);
        else
            tops.append(section->mapTo(window(), QPoint(0, 0)).y());
    }
    setActiveSection(legalActiveSection(tops, threshold, scroll->value(), scroll->maximum()));
}

bool LegalDocumentScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the event before the view has handled it, so the sections have not moved
    // yet; measuring is put off. The event itself is passed on.
    if (watched == m_view
        && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        scheduleTracking();
    return QWidget::eventFilter(watched, event);
}

void LegalDocumentScreen::setActiveSection(int index)
{
    // Scrolling within one section reports the same index again and again, and this spares the
    // panel and strip the update.
    if (index == m_activeSection)
        return;
    m_activeSection = index;
    m_contents->setActive(index);
    m_strip->setSections(headings(m_document, m_language), index);
}

QString LegalDocumentScreen::matchCountText() const
{
    // isVisible is also false while the screen itself is not shown, so the result is empty then,
    // even with a query set.
    return m_matchCount->isVisible() ? m_matchCount->text() : QString();
}

QString LegalDocumentScreen::sectionStripText() const
{
    return m_strip->counterText();
}

// Rewrites the toolbar from the member state, so callers have to update m_language, m_query,
// m_matches, m_searchOpen and m_activeSection first. Calling it again without a change is
// harmless.
void LegalDocumentScreen::refreshToolbar()
{
    const bool compact = window()->width() < compactBreakpoint;
    m_find->setLabel(legalFindLabel(m_language));
    m_find->setGlyph(
        m_searchOpen ? LegalToolbarButton::Glyph::close : LegalToolbarButton::Glyph::search);
    m_find->setActive(m_searchOpen);
    m_find->setCompact(compact);
    m_copy->setLabel(legalCopyLabel(m_language));
    m_copy->setCompact(compact);
    m_languageSwitch->setSelected(m_language == LegalLanguage::sinhala ? 1 : 0);
    m_searchField->setPlaceholderText(legalSearchHint(m_language));
    if (m_query.isEmpty()) {
        m_matchCount->setVisible(false);
    } else {
        // A query without matches still shows its label, in a colour of its own; the label is
        // hidden when there is no query.
        const MatchCount count = legalMatchCount(int(m_matches.size()), m_language);
        m_matchCount->setText(count.text);
        m_matchCount->setStyleSheet(ui::style::textStyleSheet(
            count.isNone ? QColor(0xCF, 0x6B, 0x4A) : style::grey, ui::style::textSmall, 600));
        m_matchCount->setVisible(true);
    }
    m_strip->setSections(headings(m_document, m_language), m_activeSection);
    m_strip->setVisible(!m_document.sections.isEmpty());
}

void LegalDocumentScreen::applyLayout()
{
    // The window's width counts, not this widget's. At 780 the contents list shows and at 779 it
    // is gone; the buttons are compact at 479 but not at 480.
    const bool wide = window()->width() >= contentsBreakpoint;
    m_contents->setVisible(wide);
    m_contentsRule->setVisible(wide);
    const bool compact = window()->width() < compactBreakpoint;
    m_find->setCompact(compact);
    m_copy->setCompact(compact);
}

void LegalDocumentScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void LegalDocumentScreen::keyPressEvent(QKeyEvent *event)
{
    // Escape is used up just while the search is open. Otherwise the base class leaves it
    // unaccepted and it reaches the parent, where LegalDocumentPage goes back.
    if (event->key() == Qt::Key_Escape && m_searchOpen) {
        closeSearch();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace navro::legal
