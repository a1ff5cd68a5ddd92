/*
 * Holds the fixed list of reasons from which a post report is chosen, as id, title and
 * description, built once and handed out by reference.
 */
#include "app/community/report_reason.h"

namespace navro::community {

const QList<ReportReason> &ReportReason::all()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. ReportPostDialog starts with "spam" selected, so that id must stay in step with
    // its default.
    static const QList<ReportReason> reasons {
        {QStringLiteral("spam"), QStringLiteral("Spam or advertising"),
            QStringLiteral("Commercial posts, repetitive links, scams, or irrelevant promotions")},
        {QStringLiteral("nsfw"), QStringLiteral("Inappropriate or NSFW content"),
            QStringLiteral("Sexually explicit material, excessive violence, or graphic imagery")},
        {QStringLiteral("harassment"), QStringLiteral("Harassment or hate speech"),
            QStringLiteral(
                "Targeted attacks, bullying, discrimination, or hostility towards others")},
        {QStringLiteral("spoiler"), QStringLiteral("Spoilers without warning"),
            QStringLiteral("Major plot details revealed without a spoiler tag or caution")},
        {QStringLiteral("other"), QStringLiteral("Other issue"),
            QStringLiteral("Violates community guidelines or standards not listed above")},
    };
    return reasons;
}

} // namespace navro::community
