#pragma once

#include <QString>
#include <QUrl>

namespace navro::legal {

// "mailto:" + address; an invalid URL when the address cannot form one.
QUrl mailLinkUrl(const QString &address);

// Opens a new mail to the address in the user's mail client through the platform's URL
// launcher, without waiting. Does nothing when the address gives no valid mailto link or no
// launcher is registered.
void openMailLink(const QString &address);

} // namespace navro::legal
