/*
 * Escapes text into rich text in which long lines may wrap.
 */
#include "app/ui/plain_tool_tip.h"

#include <QTextDocument>

namespace navro::ui {

QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

} // namespace navro::ui
