#pragma once

#include "app/core/records/content_item.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace navro {

// "More Like This" of a details side panel: a two-column grid of at most 6 titles (a 2:3 poster
// with a star badge when rated, the title on at most two lines); `empty` when there are none.
// A tap on a poster runs onOpen with its title.
class MoreLikeThisGrid : public QWidget
{
    Q_OBJECT
public:
    MoreLikeThisGrid(const QString &heading, const QString &empty, const QList<ContentItem> &items,
        std::function<void(const ContentItem &)> onOpen, QWidget *parent = nullptr);

    int shownCount() const { return m_shown; }
    // Opens the title at `index` as a tap would.
    void open(int index);

private:
    QList<ContentItem> m_items;
    std::function<void(const ContentItem &)> m_onOpen;
    int m_shown = 0;
};

} // namespace navro
