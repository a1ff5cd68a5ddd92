#pragma once

#include "app/account/sign_in_provider_button.h"

namespace navro::auth {

// Discord's blurple with white text: the Discord mark in white and "Discord".
class DiscordSignInButton : public SignInProviderButton
{
    Q_OBJECT
public:
    explicit DiscordSignInButton(std::function<void()> onTap, QWidget *parent = nullptr);

    static const QString labelText;
    static const QColor blurple;
};

} // namespace navro::auth
