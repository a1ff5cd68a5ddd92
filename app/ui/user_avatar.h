#pragma once

#include <QColor>
#include <QPixmap>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace navro::ui {

class OnlineStatusDot;
class RoundedNetworkImage;

// The round avatar of a person: the network picture of the avatar value (used as is when it
// starts with "http", else through the avatar resolver), with the person's default picture while
// it loads, on failure and when no URL results; a border (given, else borderWidth in the ring
// colour, white at 15 % without one); and, when showStatus is set and online is known, the
// presence dot 1 px outside the lower right corner.
//
// The avatar resolver and the default pictures belong to the profile area, which installs them
// with setAvatarResolver / setDefaultPictureProvider. Until then only absolute http(s) values
// resolve, and the default picture is the initials tile.
class UserAvatar : public QWidget
{
    Q_OBJECT
public:
    using Resolver = std::function<std::optional<QString>(const std::optional<QString> &)>;
    using DefaultPicture
        = std::function<QPixmap(const QString &name, const QSize &size, const QVariant &seed)>;

    struct Options
    {
        std::optional<QString> avatar;
        QVariant seed;
        QString name;
        double size = 40.0;
        std::optional<std::pair<double, QColor>> border; // width, colour
        double borderWidth = 0.0;
        std::optional<QColor> ringColour;
        std::optional<bool> online;
        bool showStatus = false;
    };

    explicit UserAvatar(const Options &options, QWidget *parent = nullptr);

    static void setAvatarResolver(Resolver resolver);
    static void setDefaultPictureProvider(DefaultPicture provider);
    // The initials tile: first character of the trimmed name (or "?") on a colour from the name.
    static QPixmap initialsTile(const QString &name, const QSize &size, qreal dpr = 1.0);

    std::optional<QString> imageUrl() const { return m_url; }
    OnlineStatusDot *statusDot() const { return m_dot; }
    RoundedNetworkImage *networkImage() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    std::optional<QString> m_url;
    RoundedNetworkImage *m_image = nullptr;
    OnlineStatusDot *m_dot = nullptr;
};

} // namespace navro::ui
