#pragma once

#include <QList>
#include <QString>

namespace navro::community {

// One of the fixed reasons for reporting a post: the id sent to the service, the title and the
// description shown.
struct ReportReason
{
    QString id;
    QString title;
    QString desc;

    // The five reasons, in the order shown.
    static const QList<ReportReason> &all();
};

} // namespace navro::community
