/*
 * Paints what lies over the video in one widget: subtitles first, then the watermark, then the
 * buffering shade, so a later layer covers an earlier one. Subtitle text, size, colour and
 * position and the buffering flag are read from the controller on every paint, and its changed
 * signal merely schedules a repaint. Only the user name and the subtitle floor are kept here, and
 * their setters ask for the repaint themselves. The loading mascot is a free function that works
 * on the painter it is given.
 */
#include "app/playback/player_video_layers.h"

#include "app/playback/playback_style.h"
#include "app/playback/player_controller.h"
#include "app/ui/icon_set.h"
#include "app/ui/style.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>

namespace navro::playback {

PlayerVideoLayers::PlayerVideoLayers(PlayerController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt then fills no background before paintEvent, so the picture below stays visible between
    // the painted parts.
    setAttribute(Qt::WA_NoSystemBackground);
    connect(controller, &PlayerController::changed, this, qOverload<>(&QWidget::update));
}

void PlayerVideoLayers::setUsername(const QString &username)
{
    m_username = username;
    update();
}

void PlayerVideoLayers::setSubtitleFloor(int pixels)
{
    if (pixels == m_subtitleFloor)
        return;
    m_subtitleFloor = pixels;
    update();
}

QString PlayerVideoLayers::watermarkText(const QString &username)
{
    if (username.isEmpty())
        return QStringLiteral("NAVRO");
    return QStringLiteral("NAVRO  \u00B7  @") + username;
}

void PlayerVideoLayers::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (m_controller->subtitlesOn && !m_controller->subtitleText.isEmpty())
        paintSubtitles(p);
    paintWatermark(p);
    if (m_controller->buffering)
        paintBuffering(p);
}

void PlayerVideoLayers::paintSubtitles(QPainter &p)
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(qRound(m_controller->subtitleSize));
    font.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    const double lineHeight = m_controller->subtitleSize * 1.3;
    const double left = 100 + 64;
    // Both sides keep 164 pixels free: a view 1280 wide leaves 952 for text. Below a width of 368
    // the minimum of 40 applies, so the line width cannot turn negative.
    const double textWidth = std::max(40.0, width() - 2 * left);
    // Lay the lines out (wrapping inside the width), bottom edge at height × subtitleBottom.
    QList<QPair<QString, double>> lines;
    for (const QString &paragraph : m_controller->subtitleText.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(textWidth);
            // A wrapped line keeps the space it was broken at; trimming and measuring again stops
            // that space from shifting the centred text.
            const QString text = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            lines.append({text, metrics.horizontalAdvance(text)});
        }
        layout.endLayout();
    }
    const double blockHeight = lines.size() * lineHeight + 8;
    // The higher of two edges wins. With height 720, subtitleBottom 0.1 and a floor of 100, the
    // edges are 648 and 620, so 620 is used. Two lines of size 20 make a block of 60, and y starts
    // at 564, leaving 4 pixels of padding at each end.
    const double bottom = std::min(
        height() - height() * m_controller->subtitleBottom, double(height() - m_subtitleFloor));
    double y = bottom - blockHeight + 4;
    p.setFont(font);
    for (const auto &[text, advance] : lines) {
        const double x = left + (textWidth - advance) / 2;
        const double baseline = y + (lineHeight - metrics.height()) / 2 + metrics.ascent();
        p.setPen(ui::style::black(255));
        // Four black copies, shifted diagonally, form the outline; the coloured text must come
        // last to lie on top.
        for (const QPointF offset :
            {QPointF(1.5, 1.5), QPointF(-1.5, -1.5), QPointF(1.5, -1.5), QPointF(-1.5, 1.5)})
            p.drawText(QPointF(x, baseline) + offset, text);
        p.setPen(m_controller->subtitleColour);
        p.drawText(QPointF(x, baseline), text);
        y += lineHeight;
    }
}

void PlayerVideoLayers::paintWatermark(QPainter &p)
{
    QFont font = this->font();
    font.setPixelSize(ui::style::textSmall);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    const QString text = watermarkText(m_username);
    // Measured after the letter spacing is set, so the box is wide enough for the spaced text.
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 16, metrics.height() + 8);
    const QRectF box(
        width() - 28 - size.width(), height() - 96 - size.height(), size.width(), size.height());
    QPainterPath path;
    path.addRoundedRect(box, ui::style::radiusSmall, ui::style::radiusSmall);
    p.fillPath(path, ui::style::black(230));
    p.setPen(QPen(ui::style::white(20), 1));
    p.drawPath(path);
    p.setFont(font);
    p.setPen(ui::style::white(102));
    p.drawText(box, Qt::AlignCenter, text);
}

void PlayerVideoLayers::paintBuffering(QPainter &p)
{
    const QPointF centre = rect().center();
    // The radius is half the longer side. In a 1280 by 720 view it is 640, and the corners, about
    // 734 from the centre, stay clear.
    QRadialGradient shade(centre, std::max(width(), height()) / 2.0);
    shade.setColorAt(0.0, ui::style::black(158));
    shade.setColorAt(0.5, ui::style::black(61));
    shade.setColorAt(1.0, ui::style::transparentBlack);
    p.fillRect(rect(), shade);
    paintLoadingMascot(p, centre, QStringLiteral("Just a moment"));
}

void paintLoadingMascot(QPainter &p, QPointF centre, const QString &message)
{
    const double mascot = 112;
    // The stack is 148 high, or 172 with a message, so a message moves the disc up by 12 pixels to
    // keep the whole centred.
    const double total = mascot + 20 + 16 + (message.isEmpty() ? 0 : 8 + 16);
    const double top = centre.y() - total / 2;
    const QRectF box(centre.x() - mascot / 2, top, mascot, mascot);
    // The mascot: a violet disc with the player glyph.
    QRadialGradient glow(box.center(), mascot / 2);
    glow.setColorAt(0, style::violet);
    glow.setColorAt(1, ui::style::accentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(box);
    ui::IconSet::paint(
        p, QStringLiteral("play_arrow"), box.adjusted(36, 36, -32, -36), ui::style::white(255));
    // The family comes from the font the painter already holds, which during buffering is the
    // watermark's. Font, pen and brush are not restored afterwards.
    QFont font = p.font();
    font.setPixelSize(ui::style::textSmall);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 4.5);
    p.setFont(font);
    p.setPen(ui::style::whiteF(0.9));
    p.drawText(QRectF(centre.x() - 150, box.bottom() + 20, 300, 16), Qt::AlignCenter,
        QStringLiteral("LOADING"));
    if (!message.isEmpty()) {
        font.setWeight(QFont::Normal);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
        p.setFont(font);
        p.setPen(ui::style::whiteF(0.42));
        p.drawText(QRectF(centre.x() - 150, box.bottom() + 44, 300, 16), Qt::AlignCenter, message);
    }
}

} // namespace navro::playback
