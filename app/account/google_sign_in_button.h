#pragma once

#include "app/account/sign_in_provider_button.h"

namespace navro::auth {

// White, with dark text: the Google logo and "Google".
class GoogleSignInButton : public SignInProviderButton
{
    Q_OBJECT
public:
    explicit GoogleSignInButton(std::function<void()> onTap, QWidget *parent = nullptr);

    static const QString labelText;
};

} // namespace navro::auth
