#include "app/account/discord_sign_in_button.h"

namespace navro::auth {

const QString DiscordSignInButton::labelText = QStringLiteral("Discord");
const QColor DiscordSignInButton::blurple(0x58, 0x65, 0xF2);

DiscordSignInButton::DiscordSignInButton(std::function<void()> onTap, QWidget *parent)
    : SignInProviderButton(
        Look {labelText, blurple, blurple.lighter(112), QColor(Qt::white), ui::Icon::DiscordLogo},
        std::move(onTap), parent)
{
    setObjectName(QStringLiteral("discordSignInButton"));
}

} // namespace navro::auth
