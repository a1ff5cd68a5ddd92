/*
 * Builds a round avatar by stacking child widgets: the network or default picture, then the ring,
 * then the presence dot. The constructor decides everything once from the options, and the avatar
 * itself paints nothing. The resolver and the default picture provider are shared by all avatars
 * and read during construction, so installing another one affects only avatars made afterwards.
 * Default pictures are drawn on first paint and shared through a text key.
 */
#include "app/ui/user_avatar.h"

#include "app/ui/online_status_dot.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/shared_pixmaps.h"
#include "app/ui/style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace navro::ui {

namespace {

UserAvatar::Resolver &resolver()
{
    // The setter replaces this function object through the returned reference. This initial one
    // accepts only web addresses, trimmed, so a relative path gives no URL.
    static UserAvatar::Resolver r
        = [](const std::optional<QString> &value) -> std::optional<QString> {
        if (!value)
            return std::nullopt;
        const QString v = value->trimmed();
        if (v.startsWith(QLatin1String("https://")) || v.startsWith(QLatin1String("http://")))
            return v;
        return std::nullopt;
    };
    return r;
}

UserAvatar::DefaultPicture &defaultPicture()
{
    static UserAvatar::DefaultPicture p
        = [](const QString &name, const QSize &size, const QVariant &) {
              return UserAvatar::initialsTile(name, size);
          };
    return p;
}

// A stable hash of a text (the same in every run).
qint64 stableHash(const QString &text)
{
    // Unsigned arithmetic wraps on overflow, which keeps the result defined. Changing the
    // constants or the order of the two steps would recolour every initials tile.
    quint32 h = 2166136261u;
    for (QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    // Read as signed, so the upper half of the range turns negative: 4294967295 becomes -1.
    return qint32(h);
}

// Shows the person's default picture clipped to a circle. The picture is drawn when first
// painted (an avatar whose own picture is at hand never needs it) and shared by every avatar of
// the same person and size.
class CircleImage : public QWidget
{
public:
    CircleImage(QString key, std::function<QPixmap()> draw, QWidget *parent)
        : QWidget(parent)
        , m_key(std::move(key))
        , m_draw(std::move(draw))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Holding the handle lets later paints skip the lookup and the drawing.
        if (!m_pixmap)
            m_pixmap = SharedPixmaps::obtain(m_key, m_draw);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addEllipse(rect());
        p.setClipPath(clip);
        p.drawPixmap(rect(), *m_pixmap);
    }

private:
    QString m_key;
    std::function<QPixmap()> m_draw;
    SharedPixmaps::Handle m_pixmap;
};

// Changes whenever the default pictures' provider does, so pictures of an earlier one are not
// shared with avatars of the new one.
int &providerGeneration()
{
    static int generation = 0;
    return generation;
}

// The ring drawn over the picture.
class RingOverlay : public QWidget
{
public:
    RingOverlay(double size, double width, QColor colour, QWidget *parent)
        : QWidget(parent)
        , m_size(size)
        , m_width(width)
        , m_colour(colour)
    {
        // The ring lies over the whole picture and would otherwise take its mouse events.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_colour, m_width));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on the outline, so the ellipse is inset by half the width: size 40 and
        // width 2 give a 38 px ellipse at 1, 1, whose stroke stays within 0 to 40.
        p.drawEllipse(QRectF(m_width / 2, m_width / 2, m_size - m_width, m_size - m_width));
    }

private:
    double m_size;
    double m_width;
    QColor m_colour;
};

} // namespace

void UserAvatar::setAvatarResolver(Resolver r)
{
    // An empty function is ignored, since the constructor calls the resolver without checking it.
    if (r)
        resolver() = std::move(r);
}

void UserAvatar::setDefaultPictureProvider(DefaultPicture provider)
{
    if (provider) {
        defaultPicture() = std::move(provider);
        // The number is part of the sharing key, so avatars made from now on miss the pictures
        // drawn by the previous provider.
        ++providerGeneration();
    }
}

QPixmap UserAvatar::initialsTile(const QString &name, const QSize &size, qreal dpr)
{
    if (size.isEmpty())
        return QPixmap();
    // The pixmap is allocated in device pixels while painting stays in logical ones: size 40 at
    // ratio 1.5 allocates 60 by 60, and the text is still laid out in 40 by 40.
    QPixmap pm(QSize(qRound(size.width() * dpr), qRound(size.height() * dpr)));
    pm.setDevicePixelRatio(dpr);
    const QString trimmed = name.trimmed();
    // The hash is widened to 64 bits, so neither the absolute value nor the product can overflow.
    // A hash of -10 gives 470, hue 110 of 360.
    const qint64 h = trimmed.isEmpty() ? 0 : std::llabs(stableHash(trimmed)) * 47;
    pm.fill(QColor::fromHslF(
        float((h % 360) / 360.0), style::initialsSaturation, style::initialsLightness));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f;
    // A pixel size must be above zero: height 40 gives 16, height 2 would give 0 and is raised to
    // 1.
    f.setPixelSize(std::max(1, int(0.4 * size.height())));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(ui::style::white(255));
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter,
        trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper());
    return pm;
}

UserAvatar::UserAvatar(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    const double size = std::max(0.0, options.size);
    m_options.size = size;
    const int side = int(std::round(size));
    // The extra pixel makes room for the presence dot, which reaches 1 px past the picture.
    setFixedSize(side + 1, side + 1);
    const QString defaultKey = QStringLiteral("navro-default-avatar-")
        + QString::number(providerGeneration()) + QLatin1Char('-') + QString::number(side)
        + QLatin1Char('-') + options.seed.toString() + QLatin1Char('-') + options.name;
    // Everything is captured by value because the drawing may run long after construction. The
    // provider copied here also stays the one that belongs to the generation in the key.
    auto drawDefault = [provider = defaultPicture(), name = options.name, side,
                           seed = options.seed] { return provider(name, QSize(side, side), seed); };

    const std::optional<QString> avatar = options.avatar;
    if (avatar && avatar->startsWith(QLatin1String("http")))
        m_url = *avatar;
    else
        m_url = resolver()(avatar);

    // A resolver may return an empty text; that too leads to the default picture.
    if (m_url && !m_url->isEmpty() && side > 0) {
        RoundedNetworkImage::Options o;
        o.width = size;
        o.height = size;
        o.radius = size / 2.0;
        o.cacheWidth = side * 2;
        o.cacheHeight = side * 2;
        m_image = new RoundedNetworkImage(QString(), o, this);
        // Both views use the same key and so share one picture. They are set before the URL is.
        m_image->setPlaceholderView(new CircleImage(defaultKey, drawDefault, nullptr));
        m_image->setErrorView(new CircleImage(defaultKey, drawDefault, nullptr));
        m_image->setUrl(*m_url);
        m_image->move(0, 0);
    } else {
        auto *picture = new CircleImage(defaultKey, drawDefault, this);
        picture->setGeometry(0, 0, side, side);
    }

    // A given border wins outright over borderWidth and ringColour: one of width 0 means no ring
    // even when borderWidth is 2.
    double ringWidth = options.borderWidth;
    QColor ringColour = options.ringColour.value_or(style::whiteF(0.15));
    if (options.border) {
        ringWidth = options.border->first;
        ringColour = options.border->second;
    }
    if (ringWidth > 0 && side > 0) {
        // Created after the picture, the ring is stacked above it.
        auto *ring = new RingOverlay(size, ringWidth, ringColour, this);
        ring->setGeometry(0, 0, side, side);
    }

    if (options.showStatus && options.online) {
        const double dotSize = OnlineStatusDot::sizeForAvatar(size);
        m_dot = new OnlineStatusDot(
            *options.online, dotSize, options.ringColour.value_or(style::presenceRing), this);
        // With side 40 and a 12 px dot the position is 29, so the dot covers pixels 29 to 40 while
        // the picture ends at 39.
        m_dot->move(side + 1 - m_dot->width(), side + 1 - m_dot->height());
        m_dot->raise();
    }
}

void UserAvatar::paintEvent(QPaintEvent *) { }

} // namespace navro::ui
