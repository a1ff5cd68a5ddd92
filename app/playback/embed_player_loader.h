#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace navro {

// The embedded web player for `url`, from the web player's own module, which is loaded the first
// time an embed source opens (the web engine costs nothing until then). When the module cannot
// be loaded, the view is the "Stream unavailable in the built-in player" state with "Open in
// browser".
QWidget *createEmbedPlayerView(const QString &url, std::function<void(bool)> onFullscreenChanged,
    std::function<void()> onOpenInBrowser, QWidget *parent);

} // namespace navro
