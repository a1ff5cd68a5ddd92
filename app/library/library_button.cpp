/*
 * Paints a push button entirely by itself from a Look, which holds colours, kind and sizes, and
 * gives it a busy state. The static functions build the usual Looks. Size hint, glyph position and
 * painting each measure the label with the Look's font and share the same glyph size and gap, so a
 * change to one has to be made in the others too. The spinner is a child widget that is placed
 * over the glyph or the centre, not drawn by paintEvent().
 */
#include "app/library/library_button.h"

#include "app/library/library_style.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::library {

namespace {

constexpr int glyphSize = 16;
constexpr int glyphGap = 8;
constexpr int sidePadding = 16;

} // namespace

// The spinner takes the colour of the label: the text colour on a fill, the main colour for
// outlined and bare buttons.
LibraryButton::LibraryButton(const QString &label, Look look, Glyph glyph, QWidget *parent)
    : QPushButton(label, parent)
    , m_look(look)
    , m_glyph(glyph)
    , m_spinner(new ui::LoadingSpinner(
          glyphSize, look.kind == Kind::Filled ? look.text : look.colour, 2.0, this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Push buttons in a dialog are auto-default otherwise, and Enter pressed in another field
    // could then trigger one of them.
    setAutoDefault(false);
    setAttribute(Qt::WA_Hover);
    m_spinner->hide();
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(look.fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

LibraryButton::Look LibraryButton::accent(int height)
{
    return filled(style::accent, ui::style::primaryText, height);
}

LibraryButton::Look LibraryButton::neutral(int height)
{
    return filled(style::white(26), ui::style::primaryText, height);
}

LibraryButton::Look LibraryButton::filled(const QColor &colour, const QColor &text, int height)
{
    Look look;
    look.colour = colour;
    look.text = text;
    look.height = height;
    return look;
}

LibraryButton::Look LibraryButton::outlined(const QColor &colour, int height)
{
    Look look;
    look.colour = colour;
    look.text = colour;
    look.kind = Kind::Outlined;
    look.height = height;
    return look;
}

LibraryButton::Look LibraryButton::bare(const QColor &colour, int height)
{
    Look look;
    look.colour = colour;
    look.text = colour;
    look.kind = Kind::Text;
    look.height = height;
    return look;
}

void LibraryButton::setBusy(bool busy)
{
    // Leaving the busy state enables the button whatever it was before, so a caller that wants it
    // disabled must do that afterwards. A call that changes nothing returns here and leaves the
    // enabled state alone.
    if (m_busy == busy)
        return;
    m_busy = busy;
    setEnabled(!busy);
    m_spinner->setVisible(busy);
    placeSpinner();
    update();
}

void LibraryButton::setGlyph(Glyph glyph)
{
    m_glyph = glyph;
    // A glyph adds 24 px to the size hint (16 and a gap of 8), so the layout has to ask for it
    // again when one appears or goes.
    updateGeometry();
    update();
}

QSize LibraryButton::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(m_look.fontSize);
    f.setBold(m_look.bold);
    const int textWidth = QFontMetrics(f).horizontalAdvance(text());
    const bool hasGlyph = !m_glyph.isEmpty();
    if (text().isEmpty())
        return {m_look.height, m_look.height}; // a square icon button
    // A label 60 px wide with a glyph gives 32 + 60 + 24 = 116.
    const int width = 2 * sidePadding + textWidth + (hasGlyph ? glyphSize + glyphGap : 0);
    return {width, m_look.height};
}

QSize LibraryButton::minimumSizeHint() const
{
    // A full-width button may shrink to 80 px, less than its label may need; others keep their
    // full hint.
    return m_look.fullWidth ? QSize(80, m_look.height) : sizeHint();
}

QRectF LibraryButton::glyphRect() const
{
    QFont f = font();
    f.setPixelSize(m_look.fontSize);
    f.setBold(m_look.bold);
    const int textWidth = QFontMetrics(f).horizontalAdvance(text());
    // Glyph, gap and label are centred as one block: in a button 200 wide with a label of 60, the
    // block is 84 wide and the glyph starts at 58. Without a label the glyph alone is centred.
    const double contentWidth = text().isEmpty() ? glyphSize : glyphSize + glyphGap + textWidth;
    const double left = (width() - contentWidth) / 2.0;
    return QRectF(left, (height() - glyphSize) / 2.0, glyphSize, glyphSize);
}

void LibraryButton::placeSpinner()
{
    const bool hasGlyph = !m_glyph.isEmpty();
    const QRectF r = hasGlyph
        ? glyphRect()
        : QRectF((width() - glyphSize) / 2.0, (height() - glyphSize) / 2.0, glyphSize, glyphSize);
    // Widget geometry is in whole pixels, so a position on a half pixel is widened to the whole
    // pixels around it.
    m_spinner->setGeometry(r.toAlignedRect());
}

void LibraryButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // The glyph and the centre depend on the button's size, so the spinner must be placed again.
    placeSpinner();
}

void LibraryButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void LibraryButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void LibraryButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A busy button is disabled too, but keeps full opacity so that its spinner does not sit on a
    // faded box.
    if (!isEnabled() && !m_busy)
        p.setOpacity(0.45);
    // Inset by 1 px so that the antialiased outline is not cut off at the widget's edge. The
    // radius is held to half the height, which keeps low buttons well formed.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = std::min<double>(style::radiusCard, box.height() / 2.0);
    QColor fill = Qt::transparent;
    QColor border = Qt::transparent;
    QColor ink = m_look.text;
    switch (m_look.kind) {
    case Kind::Filled:
        fill = m_look.colour;
        // A translucent fill gets more opaque, so alpha 26 becomes 56. An opaque one is brightened
        // by 12 % on hover, or slightly darkened while pressed, as a factor below 100 darkens.
        if ((m_hovered || isDown()) && isEnabled())
            fill = fill.alpha() < 255 ? style::withAlpha(fill, std::min(255, fill.alpha() + 30))
                                      : fill.lighter(isDown() ? 95 : 112);
        break;
    case Kind::Outlined:
        border = m_look.colour;
        fill = (m_hovered && isEnabled()) ? style::withAlpha(m_look.colour, 36)
                                          : style::withAlpha(m_look.colour, 14);
        break;
    case Kind::Text:
        if (m_hovered && isEnabled())
            fill = style::white(16);
        break;
    }
    p.setPen(border.alpha() > 0 ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        p.setPen(QPen(style::accentLight, style::focusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    const bool hasGlyph = !m_glyph.isEmpty();
    QFont f = font();
    f.setPixelSize(m_look.fontSize);
    f.setBold(m_look.bold);
    p.setFont(f);
    p.setPen(ink);
    if (m_busy && !hasGlyph)
        return; // the spinner stands in for the label
    if (hasGlyph) {
        const QRectF g = glyphRect();
        // While busy only the glyph is left out, as the spinner covers its place; the label stays
        // where it was.
        if (!m_busy) {
            ui::IconSet::paint(p, m_glyph, g, ink);
        }
        const QRectF label(g.right() + glyphGap, 0, width() - g.right() - glyphGap, height());
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text());
    } else {
        p.drawText(rect(), Qt::AlignCenter, text());
    }
}

} // namespace navro::library
