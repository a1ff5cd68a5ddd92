/*
 * Puts a short message near the bottom of the overlay layer's host and removes it when a
 * single-shot timer runs out. show() dismisses the bars already there, creates the new one, whose
 * constructor starts the timer, and hands it to the layer. place() positions it then and again
 * whenever the host changes size.
 */
#include "app/profile/profile_snack_bar.h"

#include "app/ui/overlay_layer.h"
#include "app/ui/style.h"
#include "app/ui/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace navro::profile {

namespace {

const QColor barFill {0x1A, 0x1A, 0x1A};
constexpr int bottomMargin = 24;
constexpr int sideMargin = 16;
constexpr int maxWidth = 560;

} // namespace

ProfileSnackBar *ProfileSnackBar::current(const QWidget *w)
{
    if (!w)
        return nullptr;
    for (auto *bar :
        w->window()->findChildren<ProfileSnackBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A dismissed bar remains a child until its deferred deletion, so only a visible one
        // counts as current.
        if (bar->isVisible())
            return bar;
    }
    return nullptr;
}

ProfileSnackBar *ProfileSnackBar::show(QWidget *context, const QString &text, int durationMs)
{
    ui::OverlayLayer *layer = context ? ui::OverlayLayer::of(context) : nullptr;
    if (!layer)
        return nullptr;
    // The one showing goes at once.
    for (auto *old :
        layer->host()->findChildren<ProfileSnackBar *>(QString(), Qt::FindDirectChildrenOnly))
        old->dismiss();
    auto *bar = new ProfileSnackBar(layer->host(), text, durationMs);
    layer->insert(bar);
    connect(layer, &ui::OverlayLayer::hostResized, bar, &ProfileSnackBar::place);
    bar->place();
    return bar;
}

ProfileSnackBar::ProfileSnackBar(QWidget *host, const QString &text, int durationMs)
    : QWidget(host)
{
    setObjectName(QStringLiteral("profileSnackBar"));
    // Clicks go through to what lies beneath, so the message does not block controls under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    m_label = new QLabel(text, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(ui::text::message.font(m_label->font()));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, ui::style::primaryText);
    m_label->setPalette(pal);
    row->addWidget(m_label);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ProfileSnackBar::dismiss);
    m_timer->start(durationMs);
}

QString ProfileSnackBar::text() const
{
    return m_label->text();
}

// May run twice on one bar, from show() and earlier from the timer, when the deletion is still
// pending; a repeated deleteLater() has no further effect.
void ProfileSnackBar::dismiss()
{
    m_timer->stop();
    hide();
    deleteLater();
}

void ProfileSnackBar::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // A host 1000 wide gives a bar of 560 at x 220; one 400 wide gives 368 at x 16.
    const int w = std::min(maxWidth, host->width() - 2 * sideMargin);
    // The label wraps, so the height depends on the width chosen above. heightForWidth() is -1
    // when the layout has no such dependence, and the size hint then serves.
    const int h = heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height();
    setGeometry((host->width() - w) / 2, host->height() - bottomMargin - h, w, h);
    raise();
}

void ProfileSnackBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(barFill);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace navro::profile
