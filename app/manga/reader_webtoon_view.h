#pragma once

#include "app/catalog/chapter_page.h"

#include <QList>
#include <QScrollArea>

namespace navro {

class ReaderPageView;
class Tween;

// The reader's webtoon strip: every page in one vertical column without gaps, each at most
// 880 px wide and as high as its picture; a page's picture is loaded when the page comes near
// the visible part of the strip. Scroll steps animate over the page-turn duration (ease-out) and
// stay within the strip.
class ReaderWebtoonView : public QScrollArea
{
    Q_OBJECT
public:
    explicit ReaderWebtoonView(QWidget *parent = nullptr);

    void setPages(const QList<ChapterPage> &pages);
    // Scrolls by `delta` from the current target, kept within 0 and the largest offset.
    void scrollByAnimated(int delta);
    int offset() const;
    int maximumOffset() const;
    bool isScrolling() const;
    ReaderPageView *pageView(int index) const;
    int pageCount() const { return int(m_views.size()); }

signals:
    void tapped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutStrip();
    void loadVisible();

    QWidget *m_strip;
    QList<ReaderPageView *> m_views;
    Tween *m_scroll;
};

} // namespace navro
