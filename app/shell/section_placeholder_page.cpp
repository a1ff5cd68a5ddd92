/*
 * Paints the section's name in the top-left corner of an otherwise empty page; the same string
 * also serves as the Qt object name.
 */
#include "app/shell/section_placeholder_page.h"

#include "app/ui/style.h"
#include "app/ui/text_style.h"

#include <QPainter>

namespace navro::shell {

SectionPlaceholderPage::SectionPlaceholderPage(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
{
    setObjectName(name);
}

void SectionPlaceholderPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont title = ui::text::placeholderTitle.font(font());
    painter.setFont(title);
    painter.setPen(ui::style::primaryText);
    // The text keeps 32 px from the sides and 28 px from the top and bottom.
    const QRect area = rect().adjusted(32, 28, -32, -28);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, m_name);
}

} // namespace navro::shell
