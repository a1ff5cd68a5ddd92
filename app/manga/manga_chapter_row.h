#pragma once

#include "app/catalog/manga_chapter.h"

#include <QWidget>
#include <functional>

namespace navro {

// One row of the details screen's chapter list: a round badge with the chapter number, the title
// (or "Chapter N") on one line, the release date or "Unknown Date" below it, and a forward arrow.
class MangaChapterRow : public QWidget
{
    Q_OBJECT
public:
    MangaChapterRow(
        const MangaChapter &chapter, std::function<void()> onTap, QWidget *parent = nullptr);

    const MangaChapter &chapter() const { return m_chapter; }
    QString titleText() const;
    QString dateText() const;
    void click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    MangaChapter m_chapter;
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

} // namespace navro
