/*
 * Fills in the shared provider button's look with Discord's label, colours and mark, and leaves
 * painting, busy state and clicks to that base. The hover fill is derived: lighter(112) raises the
 * colour's brightness by 12 percent.
 */
#include "app/account/discord_sign_in_button.h"

#include "app/account/account_style.h"

namespace navro::auth {

const QString DiscordSignInButton::labelText = QStringLiteral("Discord");
const QColor DiscordSignInButton::blurple = style::discordBlurple;

DiscordSignInButton::DiscordSignInButton(std::function<void()> onTap, QWidget *parent)
    : SignInProviderButton(Look {labelText, blurple, blurple.lighter(112), style::discordButtonText,
                               QStringLiteral(":/account/assets/discord_mark.svg")},
        std::move(onTap), parent)
{
    setObjectName(QStringLiteral("discordSignInButton"));
}

} // namespace navro::auth
