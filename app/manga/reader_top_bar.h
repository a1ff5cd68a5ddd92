#pragma once

#include <QWidget>

namespace navro {

class MangaReaderFlow;
class ReaderIconButton;

// The reader's top bar: "Back (Esc)", the manga title and "Chapter N - title" (one line each,
// elided), and the "Paged" / "Webtoon" mode buttons with the current one highlighted.
class ReaderTopBar : public QWidget
{
    Q_OBJECT
public:
    ReaderTopBar(MangaReaderFlow &flow, QWidget *parent = nullptr);

    QString titleText() const;
    QString chapterText() const;
    ReaderIconButton *backButton() const { return m_back; }
    ReaderIconButton *pagedButton() const { return m_paged; }
    ReaderIconButton *webtoonButton() const { return m_webtoon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    MangaReaderFlow &m_flow;
    ReaderIconButton *m_back;
    ReaderIconButton *m_paged;
    ReaderIconButton *m_webtoon;
};

} // namespace navro
