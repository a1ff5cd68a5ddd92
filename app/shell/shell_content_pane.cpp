/*
 * Stacks three layers: the pane's own rounded fill, the content widget, and an edge widget on top.
 * Child widgets are not clipped to a painted rounded shape, so the edge paints the window
 * background over the content's square corners. The edge therefore has to stay the topmost child
 * and as large as the pane.
 */
#include "app/shell/shell_content_pane.h"

#include "app/ui/hairline_frame.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::shell {

namespace {

// Drawn above the content: the window background outside the rounded edge, and the border.
class PaneEdge : public QWidget
{
public:
    explicit PaneEdge(QWidget *parent)
        : QWidget(parent)
    {
        // The edge covers the whole pane, so without this it would take the clicks meant for the
        // content.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath rounded;
        rounded.addRoundedRect(card, ShellContentPane::radius, ShellContentPane::radius);
        // Subtracting the card from the full rectangle leaves the four corners and a half-pixel
        // rim.
        painter.fillPath(outside.subtracted(rounded), ui::style::windowBackground);
        ui::strokeRoundedHairline(painter, card, ShellContentPane::radius, ui::style::whiteF(0.06));
    }
};

} // namespace

ShellContentPane::ShellContentPane(QWidget *parent)
    : QWidget(parent)
    , m_edge(new PaneEdge(this))
{ }

void ShellContentPane::setContent(QWidget *content)
{
    // The old content is deleted first, so `content` must be a different widget, and not null.
    delete m_content;
    m_content = content;
    m_content->setParent(this);
    m_content->setGeometry(rect().adjusted(1, 1, -1, -1));
    m_content->show();
    // A newly added child lies on top, which would hide the edge.
    m_edge->raise();
}

void ShellContentPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::style::panelFill);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

void ShellContentPane::resizeEvent(QResizeEvent *)
{
    if (m_content)
        m_content->setGeometry(rect().adjusted(1, 1, -1, -1));
    m_edge->setGeometry(rect());
    m_edge->raise();
}

} // namespace navro::shell
