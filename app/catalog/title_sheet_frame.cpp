/*
 * Lays out the frame that the sheets share: a header, a one-pixel divider and an empty body column
 * that takes the remaining height. Subclasses fill the body in their own constructors, which run
 * after this one. The close button only emits closeRequested(), so whoever opens a sheet has to
 * connect that signal to something that closes it.
 */
#include "app/catalog/title_sheet_frame.h"

#include "app/catalog/details_icon_button.h"
#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace navro {

namespace st = details::style;

TitleSheetFrame::TitleSheetFrame(
    const QString &title, const QString &subtitle, int titleLines, QWidget *parent)
    : QWidget(parent)
{
    // A default name; a subclass can replace it, as its constructor runs later.
    setObjectName(QStringLiteral("titleSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 16, 12, 14);
    header->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = DetailsText::label(title, ui::text::detailsSheetTitle, titleLines, this, true);
    texts->addWidget(m_title);
    // An empty subtitle gets no label at all, so the title has no spacing left under it.
    if (!subtitle.isEmpty()) {
        QLabel *sub = DetailsText::label(subtitle, ui::text::detailsSubtitle, 1, this, true);
        sub->setObjectName(QStringLiteral("sheetSubtitle"));
        texts->addWidget(sub);
    }
    header->addLayout(texts, 1);
    auto *close = new DetailsIconButton(
        QStringLiteral("close"), QStringLiteral("Close"), [this] { emit closeRequested(); }, this);
    close->setObjectName(QStringLiteral("sheetClose"));
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, st::whiteF(0.08));
    divider->setPalette(palette);
    column->addWidget(divider);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body, 1);
}

void TitleSheetFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(st::whiteF(0.08), 1.0));
    painter.setBrush(st::panelFill);
    // The half-pixel inset keeps the 1-wide border inside the widget. Nothing is painted outside
    // the rounded corners, so what lies behind shows there.
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::sheetRadius, st::sheetRadius);
}

} // namespace navro
