/*
 * Builds the header and the label row once in the constructor; after that it passes events out and
 * takes state in. Clicks and edits go to the callbacks in the options, while the owner sets the
 * selected tab, the selected label and the visibility of Reset through the setters. In the search
 * field both directions meet, so a flag keeps a clearing by code from being reported as typing.
 */
#include "app/catalog/catalog_filter_panel.h"

#include "app/catalog/catalog_style.h"
#include "app/catalog/filter_label_chip.h"
#include "app/catalog/home_drag_scroller.h"
#include "app/ui/focus_ring_frame.h"
#include "app/ui/icon_set.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_pill_button.h"
#include "app/ui/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace navro {

namespace {

// Turns the wheel over a row that scrolls only sideways into a sideways scroll; a row that does not
// overflow lets the wheel pass on.
class SidewaysWheel : public QObject
{
public:
    // The area is the parent, so the filter lives as long as the viewport it watches.
    explicit SidewaysWheel(QScrollArea *area)
        : QObject(area)
        , m_area(area)
    {
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || watched != m_area->viewport())
            return QObject::eventFilter(watched, event);
        QScrollBar *bar = m_area->horizontalScrollBar();
        if (bar->maximum() <= 0)
            return false;
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        // The axis with the larger movement wins, so an ordinary vertical wheel works too. One
        // notch of 120 moves three single steps: with a step of 20, 120 * 20 / 40 = 60 pixels, to
        // the left for a positive delta.
        const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        bar->setValue(bar->value() - steps * bar->singleStep() / 40);
        // The event stops here even at either end of the row, so it does not go on to scroll
        // something else.
        return true;
    }

private:
    QScrollArea *m_area;
};

} // namespace

namespace cs = catalog::style;

CatalogFilterPanel::CatalogFilterPanel(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(cs::gridMarginX, 20, cs::gridMarginX, 14);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    m_title = new QLabel(m_options.title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(ui::text::dialogTitle.font(m_title->font()));
    m_title->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::style::css(ui::style::primaryText)));
    header->addWidget(m_title);

    m_tabs = new SegmentedSelector(
        m_options.tabs, m_options.selectedTab,
        [this](const QVariant &value) {
            // Calling an empty std::function throws, so the callbacks are checked before use and
            // may be left unset.
            if (m_options.onTab)
                m_options.onTab(value);
        },
        36, this);
    // By keyboard: Tab reaches the tabs (with the kit's ring), Left and Right switch them.
    auto *tabFrame = new ui::FocusRingFrame(m_tabs, ui::style::radiusControl, 3, this);
    header->addWidget(tabFrame);
    header->addStretch(1);

    m_reset = new ui::TextPillButton(
        QStringLiteral("Reset"),
        [this] {
            if (m_options.onReset)
                m_options.onReset();
        },
        QStringLiteral("refresh"), this);
    m_reset->setVisible(m_options.showReset);
    header->addWidget(m_reset);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("catalogSearch"));
    m_search->setPlaceholderText(m_options.searchHint);
    m_search->setFixedHeight(36);
    m_search->setMinimumWidth(140);
    m_search->setMaximumWidth(260);
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_search->addAction(
        QIcon(ui::IconSet::pixmap(QStringLiteral("search"), 16, cs::whiteF(0.5), 2.0)),
        QLineEdit::LeadingPosition);
    // A child of the field itself and in no layout, so its place is set by hand in
    // updateSearchLook and paintEvent.
    m_clear = new QToolButton(m_search);
    m_clear->setToolTip(QStringLiteral("Clear search"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setIcon(QIcon(ui::IconSet::pixmap(QStringLiteral("close"), 14, cs::whiteF(0.7), 2.0)));
    m_clear->setAutoRaise(true);
    m_clear->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_clear->setFixedSize(24, 24);
    // The button leaves the text as it is and only reports the click; clearSearch is what empties
    // the field.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (m_options.onSearchCleared)
            m_options.onSearchCleared();
    });
    // textChanged also fires for changes made by code. The look must follow those too, while the
    // handler hears only of changes made with m_silent off.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        updateSearchLook();
        if (!m_silent && m_options.onSearchChanged)
            m_options.onSearchChanged(text);
    });
    // It takes the free space before the stretch before Reset does (the layout shares it by these
    // factors), so it grows to its 260 first.
    header->addWidget(m_search, 1000);
    column->addLayout(header);

    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    auto *labelRow = new QWidget;
    auto *chipsLayout = new QHBoxLayout(labelRow);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    chipsLayout->setSpacing(8);
    for (const QString &label : std::as_const(m_options.labels)) {
        auto *chip = new FilterLabelChip(label, label == m_options.selectedLabel, [this, label] {
            if (m_options.onLabel)
                m_options.onLabel(label);
        });
        m_chips.append(chip);
        chipsLayout->addWidget(chip);
    }
    chipsLayout->addStretch(1);
    auto *scroller = new QScrollArea(this);
    scroller->setWidget(labelRow);
    // Lets the row fill a wide viewport yet not shrink below its minimum size, which is what
    // leaves something to scroll in a narrow one.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setFixedHeight(32);
    scroller->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroller->setObjectName(QStringLiteral("labelRow"));
    // The row scrolls sideways where the pane is too narrow for every label: by dragging it, and
    // by the wheel over it.
    new HomeDragScroller(scroller, Qt::Horizontal);
    new SidewaysWheel(scroller);
    column->addWidget(scroller);
    updateSearchLook();
}

void CatalogFilterPanel::updateSearchLook()
{
    const bool hasText = !m_search->text().isEmpty();
    m_clear->setVisible(hasText);
    // In a field 260 wide and 36 high the 24 pixel button lands at x 230 and y 6. The right
    // padding of 30 in the style below is the button's width plus this gap of 6, so the text does
    // not run under it.
    m_clear->move(
        m_search->width() - m_clear->width() - 6, (m_search->height() - m_clear->height()) / 2);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit#catalogSearch { background: %1; color: %3; border-radius: %4px;"
                       " border: 1px solid %2; padding: 0 30px 0 6px; font-size: %5px; }")
            .arg(cs::fieldFill.name(QColor::HexRgb),
                ui::style::css(hasText ? cs::accent : cs::fieldBorder),
                ui::style::css(ui::style::primaryText))
            .arg(ui::style::radiusControl)
            .arg(ui::style::textBody));
}

void CatalogFilterPanel::setSelectedTab(const QVariant &value)
{
    m_tabs->setSelected(value);
}

void CatalogFilterPanel::setSelectedLabel(const QString &label)
{
    // The comparison is exact: a label that is not in the row leaves no chip selected.
    for (FilterLabelChip *chip : std::as_const(m_chips))
        chip->setSelected(chip->label() == label);
}

void CatalogFilterPanel::setResetVisible(bool visible)
{
    m_reset->setVisible(visible);
}

void CatalogFilterPanel::clearSearch()
{
    // clear() emits textChanged before it returns, so the flag is raised around the call and
    // dropped right after it; left on, it would keep later typing from being reported.
    m_silent = true;
    m_search->clear();
    m_silent = false;
}

void CatalogFilterPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), cs::whiteF(0.06));
    // Keep the clear button at the field's right end after layout changes.
    m_clear->move(
        m_search->width() - m_clear->width() - 6, (m_search->height() - m_clear->height()) / 2);
}

} // namespace navro
