/*
 * Turns a state of the update service and the critical flag into the dialog's title, icon, body
 * and buttons, and words its labels, notes and percentages. The functions keep no state, so equal
 * arguments give equal looks, which lets the dialog compare two looks to decide what to rebuild.
 */
#include "app/update/update_dialog_rules.h"

#include <cmath>

namespace navro {

UpdateDialogLook updateDialogLook(UpdateState state, bool critical)
{
    using B = UpdateDialogButton;
    UpdateDialogLook look;
    look.closeCross = !critical;
    switch (state) {
    case UpdateState::idle:
    case UpdateState::checking:
        look.title = QStringLiteral("Update Available");
        look.icon = UpdateDialogIcon::systemUpdate;
        look.body = UpdateDialogBody::checking;
        break;
    case UpdateState::available:
        look.title = QStringLiteral("Update Available");
        look.icon = UpdateDialogIcon::systemUpdate;
        look.body = UpdateDialogBody::releaseNotes;
        // The order counts: the dialog takes the last button as its main one, here "Update Now"
        // and in the error state "Retry".
        look.buttons = critical ? QList<B> {B::updateNow} : QList<B> {B::later, B::updateNow};
        break;
    case UpdateState::downloading:
        look.title = QStringLiteral("Downloading Update");
        look.icon = UpdateDialogIcon::download;
        look.body = UpdateDialogBody::downloading;
        if (!critical)
            look.buttons = {B::cancel};
        break;
    case UpdateState::installing:
        look.title = QStringLiteral("Installing Update");
        look.icon = UpdateDialogIcon::install;
        look.body = UpdateDialogBody::installing;
        if (!critical)
            look.buttons = {B::cancel};
        break;
    case UpdateState::completed:
        look.title = QStringLiteral("Update Complete");
        look.icon = UpdateDialogIcon::done;
        look.body = UpdateDialogBody::completed;
        look.buttons = {B::done};
        break;
    case UpdateState::error:
        look.title = QStringLiteral("Update Failed");
        look.icon = UpdateDialogIcon::error;
        look.body = UpdateDialogBody::error;
        look.buttons = {B::close, B::retry};
        break;
    }
    // Must follow the switch, as it fills only what the state left empty: a critical download gets
    // Quit, while a critical offer keeps its "Update Now".
    if (critical && look.buttons.isEmpty())
        look.buttons = {B::quit};
    return look;
}

QString updateDialogButtonLabel(UpdateDialogButton button)
{
    switch (button) {
    case UpdateDialogButton::later:
        return QStringLiteral("Later");
    case UpdateDialogButton::updateNow:
        return QStringLiteral("Update Now");
    case UpdateDialogButton::cancel:
        return QStringLiteral("Cancel");
    case UpdateDialogButton::done:
        return QStringLiteral("Done");
    case UpdateDialogButton::close:
        return QStringLiteral("Close");
    case UpdateDialogButton::retry:
        return QStringLiteral("Retry");
    case UpdateDialogButton::quit:
        return QStringLiteral("Quit");
    }
    return {};
}

QStringList changelogLines(const std::optional<QString> &changelog)
{
    QStringList lines;
    if (!changelog)
        return lines;
    // Trimming also removes the carriage return of a CRLF ending: "Fix A\r\n\n  Fix B" gives "Fix
    // A" and "Fix B".
    for (const QString &line : changelog->split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

QString progressPercentText(double percent)
{
    // Adding a half before the floor rounds halves up: 99.4 gives "99%", 99.5 already gives
    // "100%".
    return QString::number(qint64(std::floor(percent + 0.5))) + QLatin1Char('%');
}

} // namespace navro
