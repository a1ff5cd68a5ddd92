/*
 * Builds the heading line of a home row and scrolls that row sideways in animated steps. The
 * constructor lays out the title, then the optional link, trailing widget and scroll buttons from
 * left to right. The buttons call scrollBy(), which works out a target within the scroll bar's
 * range and starts a tween; on its updates the tween writes its value to the bar.
 */
#include "app/catalog/section_header.h"

#include "app/catalog/catalog_style.h"
#include "app/catalog/tween.h"
#include "app/ui/icon_set.h"
#include "app/ui/spring_hover.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace navro {

namespace cs = catalog::style;

namespace {

// A painted glyph of a fixed size.
class Glyph : public QWidget
{
public:
    Glyph(QString icon, int size, QColor colour, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_icon(icon)
        , m_colour(colour)
    {
        setFixedSize(size, size);
        // Lets hover and clicks pass through to the widget around the glyph.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        ui::IconSet::paint(p, m_icon, QRectF(rect()), m_colour);
    }

private:
    QString m_icon;
    QColor m_colour;
};

// Gives only the look of the link. The caller wraps it in a SpringHover, which receives the
// action, and `active` must match whether that action is set.
QWidget *linkView(const QString &label, bool active)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 4, 4, 4);
    row->setSpacing(2);
    auto *text = new QLabel(label);
    text->setTextFormat(Qt::PlainText);
    const QColor colour = active ? ui::style::iconGrey : cs::whiteF(0.30);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 500;")
                            .arg(colour.name(QColor::HexArgb))
                            .arg(ui::style::textBody));
    row->addWidget(text);
    row->addWidget(new Glyph(QStringLiteral("chevron_right"), 16, colour));
    return box;
}

QWidget *scrollButton(QString icon, const QString &tip, std::function<void()> action)
{
    auto *circle = new QWidget;
    circle->setFixedSize(28, 28);
    auto *layout = new QHBoxLayout(circle);
    // Margins of 6 on both sides of the 16 glyph fill the circle's 28 exactly.
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(new Glyph(icon, 16, cs::whiteF(0.85)));
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;")
                              .arg(ui::style::css(cs::whiteF(0.06))));
    // A plain QWidget draws a style sheet background only in some cases; this attribute makes sure
    // the circle is painted.
    circle->setAttribute(Qt::WA_StyledBackground);
    ui::SpringHoverOptions options;
    options.scaleEnabled = false;
    options.borderRadius = 15;
    auto *hover = new ui::SpringHover(circle, std::move(action), options);
    hover->setToolTip(tip);
    return hover;
}

} // namespace

int SectionHeader::clampedTarget(int current, int step, int maximum)
{
    // The upper bound is kept at 0 or more because std::clamp needs low <= high. At 1200 of 1500 a
    // step of 500 gives 1500, and at 300 a step of -500 gives 0.
    return std::clamp(current + step, 0, std::max(0, maximum));
}

SectionHeader::SectionHeader(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_row(options.row)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(cs::sidePadding, 0, cs::sidePadding, 0);
    row->setSpacing(0);
    auto *title = new QLabel(options.title, this);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(ui::style::textStyleSheet(
        cs::white(255), ui::text::rowTitle.size, ui::text::rowTitle.weight));
    // The title's own width is ignored in the layout, so a long title takes the space that is left
    // instead of pushing the buttons out.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    if (options.linkLabel) {
        ui::SpringHoverOptions hover;
        hover.scaleEnabled = false;
        hover.borderRadius = ui::style::radiusBadge;
        // The same test that colours the link tells whether there is an action, so a grey link is
        // one that can be tapped.
        auto *link = new ui::SpringHover(linkView(*options.linkLabel, bool(options.linkAction)),
            options.linkAction, hover, this);
        link->setObjectName(QStringLiteral("sectionLink"));
        row->addWidget(link);
        row->addSpacing(8);
    }
    // Adding it to the layout makes this header its parent, and so its owner.
    if (options.trailing)
        row->addWidget(options.trailing);
    if (m_row) {
        // The tween belongs to the header while the row lives elsewhere and may go first; m_row is
        // a QPointer, so a late step then finds null and does nothing.
        m_scroll = new Tween(0.0, cs::rowScrollMs, easeOutCubic(), this, [this] {
            if (m_row)
                m_row->horizontalScrollBar()->setValue(qRound(m_scroll->value()));
        });
        row->addSpacing(8);
        row->addWidget(scrollButton(QStringLiteral("chevron_left"), QStringLiteral("Scroll left"),
            [this] { scrollBy(-cs::rowScrollStep); }));
        row->addSpacing(4);
        row->addWidget(scrollButton(QStringLiteral("chevron_right"), QStringLiteral("Scroll right"),
            [this] { scrollBy(cs::rowScrollStep); }));
    }
    setFixedHeight(36);
}

void SectionHeader::scrollBy(int step)
{
    if (!m_row || !m_scroll)
        return;
    QScrollBar *bar = m_row->horizontalScrollBar();
    // The row can also be moved by wheel or drag, so the tween first takes the bar's real
    // position; otherwise it would start from its last value and the row would jump. The target
    // counts from there too: a second press at 200 on the way to 500 aims at 700.
    m_scroll->setValue(bar->value());
    m_scroll->animateTo(clampedTarget(bar->value(), step, bar->maximum()));
}

} // namespace navro
