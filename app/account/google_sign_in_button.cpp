#include "app/account/google_sign_in_button.h"

namespace navro::auth {

const QString GoogleSignInButton::labelText = QStringLiteral("Google");

GoogleSignInButton::GoogleSignInButton(std::function<void()> onTap, QWidget *parent)
    : SignInProviderButton(Look {labelText, QColor(Qt::white), QColor(0xF1, 0xF1, 0xF4),
                               QColor(0x1F, 0x1F, 0x1F), ui::Icon::GoogleLogo},
        std::move(onTap), parent)
{
    setObjectName(QStringLiteral("googleSignInButton"));
}

} // namespace navro::auth
