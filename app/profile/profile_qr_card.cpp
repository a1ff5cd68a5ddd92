/*
 * Encodes a text as a QR code once, in the constructor, and paints the stored modules on a framed
 * white card. The encoder comes from a library loaded at run time; if that fails, the matrix stays
 * empty and the card is drawn without a code. The size methods share one sum: the code's side plus
 * 2 × (20 + 4 + 14) = 76 for margin, corner marks and inset.
 */
#include "app/profile/profile_qr_card.h"

#include "app/ui/style.h"

#include <QLibrary>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <qrencode.h>

namespace navro::profile {

namespace cs = ui::style;

namespace {

constexpr int cardMargin = 20;
constexpr int markInset = 4;
constexpr int markSize = 14;

// The QR code library's two functions the card uses. The library is loaded the first time a code
// is made; both are null when it cannot be loaded (the card then shows no code).
struct QrEncoder
{
    decltype(&QRcode_encodeString8bit) encode = nullptr;
    decltype(&QRcode_free) free = nullptr;
};

const QrEncoder &qrEncoder()
{
    // Runs once per process, and a failed load is remembered too: there is no second try.
    static const QrEncoder encoder = [] {
        QrEncoder found;
        // Destroying a QLibrary does not unload the library, so the resolved pointers stay valid
        // after this object is gone.
        QLibrary library(QStringLiteral(NAVRO_QRENCODE_LIBRARY));
        if (!library.load()) {
            qWarning(
                "the QR code library cannot be loaded: %s", qUtf8Printable(library.errorString()));
            return found;
        }
        found.encode = reinterpret_cast<decltype(&QRcode_encodeString8bit)>(
            library.resolve("QRcode_encodeString8bit"));
        found.free = reinterpret_cast<decltype(&QRcode_free)>(library.resolve("QRcode_free"));
        // Both or neither: encode() tests just the first pointer and then relies on the second to
        // release the code.
        if (!found.encode || !found.free)
            return QrEncoder {};
        return found;
    }();
    return encoder;
}

bool isFinder(int x, int y, int width)
{
    // A finder eye is 7 modules wide. For a width of 21 they start at 0 and 14; the bottom right
    // corner has none.
    const auto in = [](int v, int start) { return v >= start && v < start + 7; };
    return (in(x, 0) && in(y, 0)) || (in(x, width - 7) && in(y, 0))
        || (in(x, 0) && in(y, width - 7));
}

} // namespace

ProfileQrCard::ProfileQrCard(const QString &text, int largestSide, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_largestSide(largestSide)
{
    setObjectName(QStringLiteral("profileQrCard"));
    setAccessibleName(QStringLiteral("qr code"));
    m_modules = encode(text, &m_width);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QVector<bool> ProfileQrCard::encode(const QString &text, int *width)
{
    const QByteArray utf8 = text.toUtf8();
    const QrEncoder &encoder = qrEncoder();
    QVector<bool> modules;
    *width = 0;
    // Version 0 lets the library choose the smallest size that fits the text. Level H, the
    // strongest correction, makes up for the modules hidden by the centre badge.
    QRcode *code = encoder.encode ? encoder.encode(utf8.constData(), 0, QR_ECLEVEL_H) : nullptr;
    if (!code)
        return modules;
    *width = code->width;
    modules.resize(code->width * code->width);
    // The lowest bit of each byte says whether the module is dark; the higher bits describe its
    // kind and must be masked off.
    for (int i = 0; i < modules.size(); ++i)
        modules[i] = (code->data[i] & 1) != 0;
    encoder.free(code);
    return modules;
}

void ProfileQrCard::paintCode(
    QPainter &painter, const QVector<bool> &modules, int width, const QRectF &square)
{
    // Avoids dividing by zero, and leaves out the badge when there is no code.
    if (width <= 0)
        return;
    const double module = square.width() / width;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!modules.at(y * width + x))
                continue;
            painter.setBrush(isFinder(x, y, width) ? cs::brandViolet : cs::qrModule);
            // Neighbouring modules overlap by a hair so no seams show between them.
            painter.drawRect(QRectF(
                square.x() + x * module, square.y() + y * module, module + 0.35, module + 0.35));
        }
    }
    // For a side of 216 the badge is about 47.5 wide and hides close to 5 % of the area.
    const double badge = square.width() * 0.22;
    paintCenterBadge(painter,
        QRectF(square.center().x() - badge / 2, square.center().y() - badge / 2, badge, badge));
    painter.restore();
}

void ProfileQrCard::paintCenterBadge(QPainter &painter, const QRectF &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = box.width() * 0.28;
    painter.setPen(QPen(ui::style::white(255), 2.5));
    painter.setBrush(cs::brandViolet);
    // Drawn inward by half the 2.5 pen width, so the ring stays inside the box.
    painter.drawRoundedRect(box.adjusted(1.25, 1.25, -1.25, -1.25), radius, radius);
    // The mark: a bold "N" of two strokes and a diagonal, 0.6 of the size, inset 0.2.
    const QRectF mark = box.adjusted(
        box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2, -box.height() * 0.2);
    QPen pen(ui::style::white(255), std::max(1.5, mark.width() * 0.16), Qt::SolidLine, Qt::RoundCap,
        Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(
        QPolygonF({mark.bottomLeft(), mark.topLeft(), mark.bottomRight(), mark.topRight()}));
    painter.restore();
}

int ProfileQrCard::side() const
{
    // A width of 200 gives 124; a width of 400 gives 216 if that is the largest side. Zero is the
    // floor for widths below 76.
    return std::max(0, std::min(m_largestSide, width() - 2 * (cardMargin + markInset + markSize)));
}

QSize ProfileQrCard::sizeHint() const
{
    const int total = m_largestSide + 2 * (cardMargin + markInset + markSize);
    return {total, total};
}

int ProfileQrCard::heightForWidth(int w) const
{
    // With a largest side of 216, a width of 280 gives 204 + 76 = 280, a square, while 400 stops
    // at 292.
    const int inner = std::min(m_largestSide, w - 2 * (cardMargin + markInset + markSize));
    return inner + 2 * (cardMargin + markInset + markSize);
}

void ProfileQrCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int s = side();
    const int total = s + 2 * (cardMargin + markInset + markSize);
    // Centred across the widget but placed at its top, which matches the height heightForWidth()
    // reports.
    const QRectF card((width() - total) / 2.0, 0, total, total);
    p.setPen(QPen(cs::withAlphaF(cs::accent, 0.22), 1.5));
    p.setBrush(ui::style::white(255));
    p.drawRoundedRect(
        card.adjusted(0.75, 0.75, -0.75, -0.75), cs::radiusDarkPanel, cs::radiusDarkPanel);
    // Corner marks.
    const QColor markColour = cs::withAlphaF(cs::accent, 0.85);
    const QRectF inner = card.adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
    p.setPen(Qt::NoPen);
    p.setBrush(markColour);
    for (const QPointF corner :
        {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        // sx and sy move the mark inward from its corner, and barX and barY put each bar on the
        // outer edge. At a right corner sx is −14 and barX 11.5, so the upright covers the last
        // 2.5 before the edge.
        const double sx = corner.x() == inner.left() ? 0 : -markSize;
        const double sy = corner.y() == inner.top() ? 0 : -markSize;
        const double barX = corner.x() == inner.left() ? 0 : markSize - 2.5;
        const double barY = corner.y() == inner.top() ? 0 : markSize - 2.5;
        p.drawRect(QRectF(corner.x() + sx, corner.y() + sy + barY, markSize, 2.5));
        p.drawRect(QRectF(corner.x() + sx + barX, corner.y() + sy, 2.5, markSize));
    }
    const QRectF square(inner.x() + markSize + markInset, inner.y() + markSize + markInset, s, s);
    // Smoothing would blur the module edges; paintCenterBadge() turns it back on for itself.
    p.setRenderHint(QPainter::Antialiasing, false);
    paintCode(p, m_modules, m_width, square);
}

} // namespace navro::profile
