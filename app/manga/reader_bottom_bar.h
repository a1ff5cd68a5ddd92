#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class QSlider;

namespace navro {

class MangaReaderFlow;
class ReaderIconButton;

// The reader's bottom bar: "Previous Page (Left Arrow)", the page slider (paged mode with pages),
// the counter "i / n", "Next Page (Right Arrow)" and, with more than one chapter, the "Switch
// Chapter" menu ("Ch. N - title", the current one in bold accent colour).
class ReaderBottomBar : public QWidget
{
    Q_OBJECT
public:
    ReaderBottomBar(MangaReaderFlow &flow, QWidget *parent = nullptr);

    ReaderIconButton *previousButton() const { return m_previous; }
    ReaderIconButton *nextButton() const { return m_next; }
    QSlider *slider() const { return m_slider; }
    QLabel *counter() const { return m_counter; }
    // Null with a single chapter.
    ReaderIconButton *chapterButton() const { return m_chapterButton; }
    // The chapter menu (built when the button is made; rebuilt on each opening).
    QMenu *chapterMenu() const { return m_menu; }
    void rebuildChapterMenu();

signals:
    void previousRequested();
    void nextRequested();
    void sliderMoved(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    MangaReaderFlow &m_flow;
    ReaderIconButton *m_previous;
    ReaderIconButton *m_next;
    QSlider *m_slider;
    QWidget *m_spacer;
    QLabel *m_counter;
    ReaderIconButton *m_chapterButton = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace navro
