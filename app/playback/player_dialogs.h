#pragma once

class QWidget;

namespace navro {
class PlayerController;
}

namespace navro::playback {

class ModalPanel;

// The player's three dialogs over `context`'s window; each acts on the controller.
ModalPanel *openPlaybackSpeedDialog(QWidget *context, PlayerController *controller);
ModalPanel *openSubtitlesDialog(QWidget *context, PlayerController *controller);
ModalPanel *openAdvancedOptionsDialog(QWidget *context, PlayerController *controller);

} // namespace navro::playback
