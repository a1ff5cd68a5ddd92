#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace navro::settings {

// The fixed content of the help page.
struct FaqEntry
{
    QString question;
    QString answer;
};
// The nine questions, in order.
QList<FaqEntry> helpFaqs();

// The community and support links.
struct SupportLink
{
    QString title;
    QString text;
    QString linkLabel;
    QUrl url;
};
QList<SupportLink> supportLinks();

} // namespace navro::settings
