#pragma once

#include "app/profile/profile_icons.h"
#include "app/ui/style.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QWidget;
class QHBoxLayout;

namespace navro::profile {

// Small building blocks shared by the profile area's screens. Texts from the service are always
// shown as plain text.
class ProfileWidgets
{
public:
    // A plain-text label in the given size (px), colour and weight.
    static QLabel *label(const QString &text, int px, const QColor &colour, int weight = 400,
        QWidget *parent = nullptr);
    // A label that elides its text to its width on one line.
    static QLabel *elidedLabel(const QString &text, int px, const QColor &colour, int weight = 400,
        QWidget *parent = nullptr);
    // A fixed-size icon.
    static QLabel *icon(
        ProfileIcon icon, int size, const QColor &colour, QWidget *parent = nullptr);
    // The header of a pushed page (the shared PageHeaderBar) with an optional "Refresh" action
    // (36 px, icon 18); setHeaderTexts changes its title and subtitle (empty: no subtitle line).
    static QWidget *pageHeader(const QString &title, const QString &subtitle,
        std::function<void()> onRefresh, QWidget *parent = nullptr);
    static void setHeaderTexts(QWidget *header, const QString &title, const QString &subtitle);
    // A square icon button with a tooltip (disabled: setEnabled(false)).
    static QWidget *iconButton(ProfileIcon icon, const QString &tooltip,
        std::function<void()> onPress, QWidget *parent = nullptr, int size = 36, int iconSize = 18);
    // A centred spinner of the given size.
    static QWidget *spinner(int size, QWidget *parent = nullptr);
    // A rounded card (fill and faint border) holding the layout's widgets.
    static QWidget *card(QWidget *parent = nullptr, int radius = ui::style::radiusLargeCard,
        bool highlighted = false);
    // A filled (violet) or outlined button with an icon and a label.
    static QWidget *button(const QString &text, std::optional<ProfileIcon> icon, bool filled,
        std::function<void()> onPress, QWidget *parent = nullptr, int height = 40);
    // A thin horizontal progress bar (0..1, clamped).
    static QWidget *progressBar(
        double progress, const QColor &colour, int height, QWidget *parent = nullptr);
    // A section heading ("Period", "Badges", "History") with an optional trailing text.
    static QWidget *sectionHeading(
        const QString &title, const QString &trailing = {}, QWidget *parent = nullptr);
};

} // namespace navro::profile
