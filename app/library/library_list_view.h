#pragma once

#include <QListView>

namespace navro::library {

// The list view of the library's painted grids and lists: transparent on the page, insets around
// its rows (viewport margins), hover tracking for the delegates, a pointing hand over its rows;
// Enter and Return open the current row (activated), Delete asks to remove it (removeRequested).
class LibraryListView : public QListView
{
    Q_OBJECT
public:
    explicit LibraryListView(QWidget *parent = nullptr);

    void setInsets(const QMargins &insets) { setViewportMargins(insets); }
    // Repaints the rows on every frame while `running` (spinners and entrances drawn by delegates).
    void setAnimating(bool running);
    bool isAnimating() const { return m_ticker != 0; }

signals:
    void removeRequested(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    quint64 m_ticker = 0;
};

} // namespace navro::library
