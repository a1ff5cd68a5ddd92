#pragma once

#include "app/update/update_service.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace navro {

// What the update dialog shows for each state of the update service.
enum class UpdateDialogButton { later, updateNow, cancel, done, close, retry, quit };
enum class UpdateDialogBody { checking, releaseNotes, downloading, installing, completed, error };
enum class UpdateDialogIcon { systemUpdate, download, install, done, error };

struct UpdateDialogLook
{
    QString title;
    UpdateDialogIcon icon = UpdateDialogIcon::systemUpdate;
    UpdateDialogBody body = UpdateDialogBody::checking;
    QList<UpdateDialogButton> buttons; // left to right
    bool closeCross = true;
};

// The look of a state: titles, bodies and buttons of the dialog; a critical release has no
// "Later", no "Cancel" and no close cross. A critical dialog in a state that would offer no button
// (checking, downloading, installing) offers "Quit", so the user is never held in it.
UpdateDialogLook updateDialogLook(UpdateState state, bool critical);
QString updateDialogButtonLabel(UpdateDialogButton button);
// The release notes: the changelog split at line feeds, each line trimmed, empty lines dropped.
QStringList changelogLines(const std::optional<QString> &changelog);
// The progress rounded to a whole number followed by "%" (37.5 gives "38%").
QString progressPercentText(double percent);

} // namespace navro
