/*
 * Constructs the embed player screen directly and passes on both callbacks by move; a given parent
 * owns the returned widget.
 */
#include "app/playback/embed_player_loader.h"

#include "app/playback/embed_player_screen.h"

namespace navro {

QWidget *createEmbedPlayerView(const QString &url, std::function<void(bool)> onFullscreenChanged,
    std::function<void()> onOpenInBrowser, QWidget *parent)
{
    return new EmbedPlayerScreen(
        url, std::move(onFullscreenChanged), std::move(onOpenInBrowser), parent);
}

} // namespace navro
