/*
 * Fills in the shared provider button's look with Google's label, colours and mark, and leaves
 * painting, busy state and clicks to that base. The hover fill is a fixed colour, not a derived
 * one.
 */
#include "app/account/google_sign_in_button.h"

#include "app/account/account_style.h"

namespace navro::auth {

const QString GoogleSignInButton::labelText = QStringLiteral("Google");

GoogleSignInButton::GoogleSignInButton(std::function<void()> onTap, QWidget *parent)
    : SignInProviderButton(
        Look {labelText, style::googleButtonFill, style::googleButtonHoverFill,
            style::googleButtonText, QStringLiteral(":/account/assets/google_mark.svg")},
        std::move(onTap), parent)
{
    setObjectName(QStringLiteral("googleSignInButton"));
}

} // namespace navro::auth
