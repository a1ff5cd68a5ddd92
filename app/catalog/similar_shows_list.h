#pragma once

#include "app/core/records/content_item.h"

#include <QList>
#include <QWidget>

namespace navro {

// "Similar TV Shows" of the series side panel: one row for each of the first 5 titles (a 50 x 75
// poster, a television glyph without one; the title on at most two lines; a star and the rating
// when rated); "No similar shows found" when there are none. The rows do not react to taps.
class SimilarShowsList : public QWidget
{
    Q_OBJECT
public:
    explicit SimilarShowsList(const QList<ContentItem> &items, QWidget *parent = nullptr);
    int shownCount() const { return m_shown; }

private:
    int m_shown = 0;
};

} // namespace navro
