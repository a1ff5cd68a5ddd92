/*
 * Sends a post's text through a replaceable writer and tells the user the outcome in a toast.
 */
#include "app/community/post_share.h"

#include "app/ui/toast_service.h"

#include <QClipboard>
#include <QGuiApplication>

namespace navro::community {

namespace {

bool copyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // setText() reports no result, so the text is read back: only an equal text counts as copied.
    return clipboard->text() == text;
}

PostShare::Writer &writer()
{
    static PostShare::Writer write = copyToClipboard;
    return write;
}

} // namespace

void PostShare::setWriter(Writer write)
{
    // An empty function brings the clipboard writer back, so share() can call writer() without
    // testing it first.
    writer() = write ? std::move(write) : Writer(copyToClipboard);
}

bool PostShare::share(
    QWidget *context, const QString &text, const QString &copiedText, const QString &copiedTitle)
{
    if (text.isEmpty())
        return false;
    if (!writer()(text)) {
        ui::showInfoToast(context, QStringLiteral("Sharing is not available right now."),
            QStringLiteral("Share"));
        return false;
    }
    if (copiedTitle.isEmpty())
        ui::showSuccessToast(context, copiedText);
    else
        ui::showSuccessToast(context, copiedText, copiedTitle);
    return true;
}

} // namespace navro::community
