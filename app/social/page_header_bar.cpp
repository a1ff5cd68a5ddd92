/*
 * Builds the header row of a page and keeps its texts fitted to the space between the back button
 * and the actions. The members hold the full title and subtitle, while the labels hold only a cut
 * form of them. The title and subtitle setters store the new text and run updateTexts, which sets
 * fonts and colours and ends in elide. A resize of the text block, seen through the event filter,
 * runs elide alone.
 */
#include "app/social/page_header_bar.h"

#include "app/core/common/bidi_isolation.h"
#include "app/social/social_style.h"
#include "app/ui/navigator.h"
#include "app/ui/plain_tool_tip.h"
#include "app/ui/style.h"
#include "app/ui/toolbar_icon_button.h"
#include "app/ui/window_buttons_overlap.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace navro {

namespace st = social::style;

namespace {
// Shared by every bar in the process and read whenever updateTexts runs. It holds the raw value;
// the clamp is applied at the point of use.
double g_textScale = 1.0;
}

void PageHeaderBar::setTextScale(double scale)
{
    g_textScale = scale;
}

double PageHeaderBar::textScale()
{
    return g_textScale;
}

double PageHeaderBar::clampedTextScale(double scale)
{
    // NaN compares false with everything, so qBound could not place it; it takes the lower bound
    // instead.
    if (std::isnan(scale))
        return st::headerMinTextScale;
    return qBound(st::headerMinTextScale, scale, st::headerMaxTextScale);
}

PageHeaderBar::PageHeaderBar(const QString &title, std::optional<QString> subtitle,
    QList<QWidget *> actions, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_subtitle(std::move(subtitle))
{
    setFixedHeight(st::headerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the children off the pixel row where paintEvent draws the
    // border.
    row->setContentsMargins(st::headerPadding, 0, st::headerPadding, 1);
    row->setSpacing(0);

    // The press handler holds a guarded pointer, so a call that comes after the bar is destroyed
    // does nothing.
    QPointer<PageHeaderBar> self(this);
    m_back
        = new ui::ToolbarIconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"), [self] {
              if (!self)
                  return;
              if (ui::Navigator *navigator = ui::Navigator::of(self))
                  navigator->maybePop();
          });
    m_back->setObjectName(QStringLiteral("pageHeaderBack"));
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    row->addSpacing(st::headerTitleGap);

    auto *block = new QWidget(this);
    m_block = block;
    // The block is watched rather than the bar, because its width also changes when the actions
    // grow or shrink while the bar keeps its size.
    block->installEventFilter(this);
    // Ignored makes the layout disregard the width the texts ask for. With a stretch of 1 the
    // block takes what the other items leave, and a long title cannot force the bar wider.
    block->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *texts = new QVBoxLayout(block);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addStretch();
    m_titleLabel = new QLabel(block);
    m_titleLabel->setObjectName(QStringLiteral("pageHeaderTitle"));
    // Plain text keeps markup in a title from being interpreted.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_subtitleLabel = new QLabel(block);
    m_subtitleLabel->setObjectName(QStringLiteral("pageHeaderSubtitle"));
    m_subtitleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_subtitleLabel);
    texts->addStretch();
    row->addWidget(block, 1);

    m_actions = new QWidget(this);
    auto *actionRow = new QHBoxLayout(m_actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    row->addWidget(m_actions, 0, Qt::AlignVCenter);
    // Both calls need the labels, the block and the actions' layout, so they come after all of
    // these are built.
    setActions(std::move(actions));
    updateTexts();
    // On a page that covers the whole window the window buttons float over the header's right
    // end: the actions keep clear of them.
    ui::watchWindowButtons(this, [this, row] {
        const int overlap = ui::windowButtonsOverlap(this);
        // With no overlap the margin is the plain padding; an overlap of 100 gives 100 plus the
        // padding.
        const int right = overlap > 0 ? overlap + st::headerPadding : st::headerPadding;
        const QMargins margins = row->contentsMargins();
        if (margins.right() != right)
            row->setContentsMargins(margins.left(), margins.top(), right, margins.bottom());
    });
}

void PageHeaderBar::setTitle(const QString &title)
{
    m_title = title;
    updateTexts();
}

void PageHeaderBar::setSubtitle(const std::optional<QString> &subtitle)
{
    m_subtitle = subtitle;
    updateTexts();
}

// The layout gives the new widgets the actions container as parent, which then owns them. A widget
// from the old row must not be passed in again, as it is already queued for deletion.
void PageHeaderBar::setActions(QList<QWidget *> actions)
{
    auto *layout = static_cast<QHBoxLayout *>(m_actions->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            // Deletion waits for the event loop, so an action may replace the row from its own
            // click handler.
            w->deleteLater();
        }
        delete item;
    }
    for (QWidget *action : actions) {
        layout->addWidget(action, 0, Qt::AlignVCenter);
        action->show();
    }
    m_actions->setVisible(!actions.isEmpty());
}

void PageHeaderBar::updateTexts()
{
    const double scale = clampedTextScale(g_textScale);
    QFont title = font();
    // Pixel sizes are whole numbers: 18 px at a scale of 1.25 would give 22.5 and so 23.
    title.setPixelSize(int(std::round(st::headerTitlePx * scale)));
    title.setWeight(QFont::DemiBold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
    m_titleLabel->setFont(title);
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, ui::style::primaryText);
    m_titleLabel->setPalette(pal);
    QFont sub = font();
    sub.setPixelSize(int(std::round(st::headerSubtitlePx * scale)));
    m_subtitleLabel->setFont(sub);
    pal.setColor(QPalette::WindowText, st::headerSubtitle);
    m_subtitleLabel->setPalette(pal);
    const bool hasSubtitle = m_subtitle && !m_subtitle->isEmpty();
    m_subtitleLabel->setVisible(hasSubtitle);
    // Comes last because the cut is measured with the fonts set above.
    elide();
}

bool PageHeaderBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_block && event->type() == QEvent::Resize)
        elide();
    return QWidget::eventFilter(watched, event);
}

void PageHeaderBar::elide()
{
    // One line each, cut with an ellipsis at the width the block has.
    const int width = qMax(0, m_block->width());
    // The cut starts from the stored title, not from the label's text, so hidden words return when
    // the block widens. Isolation is added after the cut and takes no part in the measuring.
    m_titleLabel->setText(bidiIsolated(
        QFontMetrics(m_titleLabel->font()).elidedText(m_title, Qt::ElideRight, width)));
    // Equal texts mean nothing was cut, and the tooltip is then cleared.
    m_titleLabel->setToolTip(
        m_titleLabel->text() == bidiIsolated(m_title) ? QString() : ui::plainToolTip(m_title));
    if (m_subtitle)
        m_subtitleLabel->setText(bidiIsolated(
            QFontMetrics(m_subtitleLabel->font()).elidedText(*m_subtitle, Qt::ElideRight, width)));
}

void PageHeaderBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), ui::style::white(st::headerBorderAlpha));
}

} // namespace navro
