#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QWidget;

namespace navro {

// What the details pages use of other areas, filled once by the composition root. Each member is
// optional: without it the page leaves the piece out (no bar, an empty thread, no sheet).
struct TitleDetailsServices
{
    // The comment thread of a post (a catalog item's id, or a manga's comment key) inside the
    // comments panel.
    std::function<QWidget *(qint64 postId, const QString &title, QWidget *parent)> commentSection;
    // The like and dislike bar of a title (counts start at 0; it loads its own).
    std::function<QWidget *(qint64 itemId, QWidget *parent)> reactionBar;
    // The add-to-collection sheet for a signed-in user: completes with true when the content was
    // added, false when the sheet was dismissed.
    std::function<QCoro::Task<bool>(QWidget *context, qint64 contentId)> addToCollection;
};

void setTitleDetailsServices(TitleDetailsServices services);
const TitleDetailsServices &titleDetailsServices();

} // namespace navro
