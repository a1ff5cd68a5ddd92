#pragma once

#include <QObject>

class QWidget;

namespace navro::ui {

// The keyboard's way back from a pushed page: Escape, or Alt+Left, pops the page from its
// navigator as its back button does. Only keys that nothing inside the page took count (an open
// sheet or field handles its own Escape first), and Escape in an editable text field is left
// to it. When the page is shown and the keyboard focus is
// not inside it, the page takes the focus, so the keys work without a click first.
class PageBackKeys : public QObject
{
    Q_OBJECT
public:
    static PageBackKeys *install(QWidget *page);
    // The key press is one of the two back keys.
    static bool isBackKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PageBackKeys(QWidget *page);

    QWidget *m_page;
};

} // namespace navro::ui
