#pragma once

#include "app/media/media_url.h"

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace navro {

// The picture of a person: where their avatar is served, and the default picture shown when
// they have none.

// Avatar addresses are resolved by the media module (resolveAvatarUrl), which presence uses too.
using ui::googlePhotoHostPrefix;
using ui::resolveAvatarUrl;

// The number that picks a person's default picture: the seed when it is an integer or an integer
// numeral, else a stable hash of the seed's text; with no seed the hash of the trimmed name (0
// for an empty name).
qint64 avatarSeedHash(const QVariant &seed, const QString &name);

// The four default pictures, in their fixed order (also the profile editor's presets).
const QStringList &defaultAvatarAssets();
// The entry at |avatarSeedHash| mod 4.
QString defaultAvatarAsset(const QVariant &seed, const QString &name);
// The default picture asset scaled to cover the size (cropped, aspect kept); the initials tile
// when the asset cannot be loaded or decoded.
QPixmap defaultAvatarImage(
    const QString &name, const QSize &size, const QVariant &seed = {}, qreal dpr = 1.0);
// The fallback tile: the first character of the trimmed name upper-cased (or "?"), white,
// semi-bold, 0.4 x height, on HSL((|hash(name)| x 47) mod 360, 0.34, 0.30).
QPixmap initialsAvatarTile(const QString &name, const QSize &size, qreal dpr = 1.0);
// The tile's hue in degrees, 0 … 359.
int initialsAvatarHue(const QString &name);

// Starts decoding the default picture of name (a person without a seed) on a worker thread,
// which also loads the pictures' image format (its plug-in and library), so that the first view
// that shows one, at start the rail's avatar, does neither on the UI thread. The decoded picture
// is kept for the first defaultAvatarImage call, which uses it when it asks for that picture.
// Later calls do nothing. The application waits for the decoding to end before it quits.
void preloadDefaultAvatarPictures(const QString &name);

// Makes the kit's avatar view (ui::UserAvatar) resolve avatar values and draw default pictures
// by these rules.
void installAvatarPictures();

} // namespace navro
