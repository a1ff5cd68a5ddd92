/*
 * Covers the overlay layer's host widget with a darkened frame and places one content widget in
 * it. open() finds the layer, builds the frame, which takes the content as its child, and
 * registers dismiss() with the layer; from then on a change of the host's size runs place() again.
 * dismiss() is a request to go away that a handler can take over, while close() really ends the
 * sheet, and does so once.
 */
#include "app/profile/profile_sheet_host.h"

#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace navro::profile {

ProfileSheetHost *ProfileSheetHost::open(
    QWidget *context, QWidget *content, Placement placement, QSize maximum)
{
    ui::OverlayLayer *layer = context ? ui::OverlayLayer::of(context) : nullptr;
    if (!layer) {
        delete content;
        return nullptr;
    }
    auto *host = new ProfileSheetHost(layer->host(), content, placement, maximum);
    QPointer<ProfileSheetHost> guard(host);
    // The callback holds a QPointer, which turns null once the sheet is deleted, so a late call
    // from the layer does nothing.
    layer->present(host, [guard] {
        if (guard)
            guard->dismiss();
    });
    QObject::connect(layer, &ui::OverlayLayer::hostResized, host, &ProfileSheetHost::place);
    host->place();
    host->show();
    host->raise();
    return host;
}

ProfileSheetHost *ProfileSheetHost::enclosing(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (auto *host = qobject_cast<const ProfileSheetHost *>(p))
            return const_cast<ProfileSheetHost *>(host);
    return nullptr;
}

ProfileSheetHost::ProfileSheetHost(
    QWidget *host, QWidget *content, Placement placement, QSize maximum)
    : QWidget(host)
    , m_content(content)
    , m_placement(placement)
    , m_maximum(maximum)
{
    setObjectName(QStringLiteral("profileSheetHost"));
    m_content->setParent(this);
    m_content->show();
}

void ProfileSheetHost::dismiss()
{
    if (m_closing)
        return;
    if (m_dismiss) {
        // The local copy keeps the callable alive while it runs, even if it replaces m_dismiss.
        auto handler = m_dismiss; // may close and delete the host
        handler();
        return;
    }
    close();
}

void ProfileSheetHost::close()
{
    if (m_closing)
        return;
    // Set before closed() is emitted, so a slot that calls close() or dismiss() again returns at
    // once.
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

void ProfileSheetHost::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    setGeometry(host->rect());
    // In a 1000 x 700 window with a maximum of 480 x 800, the width is 480 and the height limit
    // 630. Content asking for 400 then sits at x 260, and at y 300 as a bottom sheet or y 150 as a
    // dialog.
    const int w = std::min(m_maximum.width(), width());
    const int maxH = std::min(m_maximum.height(), int(height() * 0.9));
    const int h = std::min(
        maxH, std::max(m_content->minimumSizeHint().height(), m_content->sizeHint().height()));
    if (m_placement == Placement::bottomSheet)
        m_content->setGeometry((width() - w) / 2, height() - h, w, h);
    else
        m_content->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void ProfileSheetHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ui::style::black(191));
}

void ProfileSheetHost::mousePressEvent(QMouseEvent *event)
{
    if (!m_content->geometry().contains(event->position().toPoint()))
        dismiss();
}

} // namespace navro::profile
