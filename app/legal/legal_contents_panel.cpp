/*
 * Builds a fixed-width, scrollable list of the document's sections and paints its entries by hand.
 * The panel holds the state (language, active index, search matches); each setter stores its value
 * and runs refresh(), which pushes a title and a look into every entry. Entries know nothing of
 * the document: they wrap and measure their own title, and a click goes out through the callback.
 * A click does not mark the entry active by itself; that takes a call to setActive().
 */
#include "app/legal/legal_contents_panel.h"

#include "app/legal/legal_style.h"
#include "app/ui/style_sheets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace navro::legal {

namespace {

constexpr int entryPaddingY = 8;
constexpr int numberWidth = 28;
constexpr int barWidth = 2;
constexpr int leftPadding = 14;

QFont entryFont(const QWidget *w, bool bold)
{
    QFont font = w->font();
    font.setPixelSize(ui::style::textBody);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return font;
}

} // namespace

// The document is held by reference and read again on each refresh, so it must outlive the panel
// and keep at least as many sections as it had here.
LegalContentsPanel::LegalContentsPanel(const LegalDocument &document, LegalLanguage language,
    std::function<void(int)> onSelect, QWidget *parent)
    : QScrollArea(parent)
    , m_document(document)
    , m_language(language)
{
    setObjectName(QStringLiteral("legalContentsPanel"));
    setFixedWidth(panelWidth);
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long titles wrap instead of needing the
    // horizontal bar, which is off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("legalContents"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 28, 16, 28);
    column->setSpacing(2);
    auto *heading = new QLabel(QStringLiteral("ON THIS PAGE"), content);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(ui::style::textCaption);
    headingFont.setWeight(QFont::DemiBold);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(ui::style::css(style::grey)));
    column->addWidget(heading);
    column->addSpacing(12);
    auto *rule = new QWidget(content);
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(ui::style::css(style::rule)));
    column->addWidget(rule);
    column->addSpacing(10);
    for (int i = 0; i < document.sections.size(); ++i) {
        auto *entry = new LegalContentsEntry(i + 1, content);
        // The callback gets the zero-based index while the entry shows i + 1: clicking the entry
        // numbered 3 calls onSelect(2). An empty callback makes the click do nothing.
        connect(entry, &QAbstractButton::clicked, this, [onSelect, i] {
            if (onSelect)
                onSelect(i);
        });
        column->addWidget(entry);
        m_entries.append(entry);
    }
    // Takes up the spare height, so a short list stays at the top.
    column->addStretch(1);
    setWidget(content);
    // The page shows through (the scroll area turned the fills on).
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    refresh();
}

void LegalContentsPanel::setLanguage(LegalLanguage language)
{
    m_language = language;
    refresh();
}

void LegalContentsPanel::setActive(int index)
{
    m_active = index;
    refresh();
    // value() gives null for an index out of range; then no entry is active and nothing scrolls.
    // The 24 keeps some space above and below the entry.
    if (LegalContentsEntry *e = m_entries.value(index))
        ensureWidgetVisible(e, 0, 24);
}

void LegalContentsPanel::setMatches(std::optional<QList<int>> matches)
{
    // An empty list differs from none: it dims every entry except the active one.
    m_matches = std::move(matches);
    refresh();
}

void LegalContentsPanel::refresh()
{
    for (int i = 0; i < m_entries.size(); ++i) {
        LegalContentsEntry *entry = m_entries.at(i);
        entry->setTitle(m_document.sections.at(i).localizedTitle(m_language));
        // Tested first, so the active entry keeps its look even when the search does not find it.
        if (i == m_active)
            entry->setLook(LegalContentsEntry::Look::active);
        else if (m_matches && !m_matches->contains(i))
            entry->setLook(LegalContentsEntry::Look::unmatched);
        else
            entry->setLook(LegalContentsEntry::Look::normal);
    }
}

LegalContentsEntry::LegalContentsEntry(int number, QWidget *parent)
    : QAbstractButton(parent)
    , m_number(number)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LegalContentsEntry::setTitle(const QString &title)
{
    if (text() == title)
        return;
    setText(title);
    setAccessibleName(title);
    updateGeometry();
    update();
}

void LegalContentsEntry::setLook(Look look)
{
    if (m_look == look)
        return;
    // A look changes only colours and weight, and the height is already measured in bold, so a
    // repaint is enough.
    m_look = look;
    update();
}

// Shared by measuring and painting, so both wrap the title alike. At width 200 the title starts at
// 14 + 28 = 42 and gets 200 - 42 - 8 = 150 pixels. The height of 1000 is just room to wrap in.
QRect LegalContentsEntry::titleRect(int width) const
{
    const int left = leftPadding + numberWidth;
    return QRect(left, entryPaddingY, std::max(20, width - left - 8), 1000);
}

int LegalContentsEntry::heightForWidth(int width) const
{
    // Measured in the bold font even when the entry is drawn in normal weight, so the list does
    // not shift when the active entry changes.
    const QFontMetrics metrics(entryFont(this, true));
    const QRect bounds
        = metrics.boundingRect(titleRect(width), Qt::TextWordWrap | Qt::AlignLeft, text());
    return bounds.height() + 2 * entryPaddingY;
}

QSize LegalContentsEntry::sizeHint() const
{
    // 36 is the content's side margins, 20 + 16, which leaves 236 - 36 = 200.
    const int w = LegalContentsPanel::panelWidth - 36;
    return {w, heightForWidth(w)};
}

void LegalContentsEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool active = m_look == Look::active;
    if (m_hovered && !active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::style::white(8));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    if (active) {
        painter.fillRect(QRect(0, 4, barWidth, height() - 8), style::accent);
    }
    if (hasFocus()) {
        painter.setPen(QPen(style::focusRing, ui::style::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    QColor numberColour = style::grey;
    QColor titleColour = style::grey;
    if (active) {
        numberColour = style::accent;
        // The unmatched test comes before the hover test, so hovering a dimmed entry adds the
        // background but leaves its title dim.
        titleColour = style::text;
    } else if (m_look == Look::unmatched) {
        numberColour = ui::style::white(60);
        titleColour = ui::style::white(60);
    } else if (m_hovered) {
        titleColour = ui::style::white(220);
    }
    painter.setFont(entryFont(this, active));
    painter.setPen(numberColour);
    painter.drawText(QRect(leftPadding, entryPaddingY, numberWidth, 20),
        Qt::AlignLeft | Qt::AlignTop, QString::number(m_number));
    painter.setPen(titleColour);
    painter.drawText(titleRect(width()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
}

void LegalContentsEntry::keyPressEvent(QKeyEvent *event)
{
    // QAbstractButton handles Space itself but not Enter; click() sends both through the same
    // clicked signal.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LegalContentsEntry::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LegalContentsEntry::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace navro::legal
