#include "app/social/avatar_images.h"

#include "app/core/config/app_env.h"
#include "app/social/social_style.h"
#include "app/ui/style.h"
#include "app/ui/user_avatar.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdlib>
#include <future>
#include <mutex>

namespace navro {

namespace {

// FNV-1a over the UTF-16 code units, folded to 32 signed bits: the same in every run.
qint64 stableTextHash(const QString &text)
{
    quint32 h = 2166136261u;
    for (QChar c : text) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return qint32(h);
}

// The decoding started by preloadDefaultAvatarPictures; invalid until then.
std::shared_future<void> &preloading()
{
    static std::shared_future<void> decoding;
    return decoding;
}

std::mutex &preloadMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The picture the preload decodes, kept for the first call that draws a default picture.
struct PreloadedPicture
{
    QString asset;
    QImage image;
};

PreloadedPicture &preloaded()
{
    static PreloadedPicture picture;
    return picture;
}

// The preloaded picture when it is asset's, waiting for its decoding; a null image otherwise.
// The first call takes it whatever it asks for: the picture is kept only until then.
QImage takePreloaded(const QString &asset)
{
    std::shared_future<void> decoding;
    {
        const std::lock_guard lock(preloadMutex());
        if (preloaded().asset.isEmpty())
            return QImage();
        if (preloaded().asset != asset) {
            preloaded() = {};
            return QImage();
        }
        decoding = preloading();
    }
    decoding.wait();
    const std::lock_guard lock(preloadMutex());
    QImage image = std::move(preloaded().image);
    preloaded() = {};
    return image;
}

qint64 magnitude(qint64 value)
{
    // |INT64_MIN| does not fit; the hashes never get there, seeds might.
    return value == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max()
                                                       : std::llabs(value);
}

} // namespace

qint64 avatarSeedHash(const QVariant &seed, const QString &name)
{
    if (!seed.isValid() || seed.isNull()) {
        const QString trimmed = name.trimmed();
        return trimmed.isEmpty() ? 0 : stableTextHash(trimmed);
    }
    switch (seed.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Long:
        return seed.toLongLong();
    case QMetaType::ULongLong:
        return qint64(seed.toULongLong());
    default:
        break;
    }
    const QString text = seed.toString();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (ok)
        return number;
    return stableTextHash(text);
}

const QStringList &defaultAvatarAssets()
{
    static const QStringList assets {
        QStringLiteral(":/assets/images/profile_defult/avatar_violet.webp"),
        QStringLiteral(":/assets/images/profile_defult/avatar_teal.webp"),
        QStringLiteral(":/assets/images/profile_defult/avatar_amber.webp"),
        QStringLiteral(":/assets/images/profile_defult/avatar_rose.webp"),
    };
    return assets;
}

QString defaultAvatarAsset(const QVariant &seed, const QString &name)
{
    return defaultAvatarAssets().at(int(magnitude(avatarSeedHash(seed, name)) % 4));
}

int initialsAvatarHue(const QString &name)
{
    const qint64 h = magnitude(avatarSeedHash(QVariant(), name));
    // Multiply in a wider range: |hash| x 47 may pass 63 bits for extreme values.
    return int((h % 360) * 47 % 360);
}

QPixmap initialsAvatarTile(const QString &name, const QSize &size, qreal dpr)
{
    if (size.isEmpty())
        return QPixmap();
    QPixmap pm(QSize(qRound(size.width() * dpr), qRound(size.height() * dpr)));
    pm.setDevicePixelRatio(dpr);
    pm.fill(QColor::fromHslF(float(initialsAvatarHue(name) / 360.0),
        social::style::initialsSaturation, social::style::initialsLightness));
    const QString trimmed = name.trimmed();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f;
    f.setPixelSize(qMax(1, int(0.4 * size.height())));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(ui::style::primaryText);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter,
        trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper());
    return pm;
}

QPixmap defaultAvatarImage(const QString &name, const QSize &size, const QVariant &seed, qreal dpr)
{
    if (size.isEmpty())
        return QPixmap();
    const QString asset = defaultAvatarAsset(seed, name);
    QImage image = takePreloaded(asset);
    if (image.isNull())
        image = QImageReader(asset).read();
    if (image.isNull())
        return initialsAvatarTile(name, size, dpr);
    const QSize target(qRound(size.width() * dpr), qRound(size.height() * dpr));
    const QImage cover
        = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((cover.width() - target.width()) / 2, (cover.height() - target.height()) / 2,
        target.width(), target.height());
    QPixmap pm = QPixmap::fromImage(cover.copy(crop));
    pm.setDevicePixelRatio(dpr);
    return pm;
}

void preloadDefaultAvatarPictures(const QString &name)
{
    const std::lock_guard lock(preloadMutex());
    if (preloading().valid())
        return;
    // Decoding one picture loads the format's plug-in and library, which then serve every later
    // decoding; the picture itself waits for the first call that draws a default picture.
    const QString asset = defaultAvatarAsset(QVariant(), name);
    preloaded().asset = asset;
    preloading() = std::async(std::launch::async, [asset] {
        QImage image = QImageReader(asset).read();
        const std::lock_guard lock(preloadMutex());
        if (preloaded().asset == asset)
            preloaded().image = std::move(image);
    }).share();
    // Quitting waits for a decoding still running: its thread uses the image plug-ins, which
    // are torn down at exit.
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] {
            std::shared_future<void> decoding;
            {
                const std::lock_guard lock(preloadMutex());
                decoding = preloading();
            }
            if (decoding.valid())
                decoding.wait();
        });
}

void installAvatarPictures()
{
    ui::UserAvatar::setAvatarResolver(
        [](const std::optional<QString> &value) { return resolveAvatarUrl(value); });
    ui::UserAvatar::setDefaultPictureProvider(
        [](const QString &name, const QSize &size, const QVariant &seed) {
            return defaultAvatarImage(name, size, seed);
        });
}

} // namespace navro
