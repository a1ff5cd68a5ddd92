/*
 * Turns back keys that reach a page into a pop of the navigator around it. The filter sits on the
 * page alone, so it sees keys pressed on the page itself or passed up by a focused control that
 * ignored them. For that to work the focus must be inside the page, which the Show branch
 * arranges.
 */
#include "app/ui/page_back_keys.h"

#include "app/ui/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace navro::ui {

namespace {

// Escape typed in an editable text field does not leave the page: what was typed would be lost.
bool escapeInTextField(const QKeyEvent &key)
{
    // Just Escape is held back: Alt+Left still counts as a back key in a text field, and read-only
    // fields hold back nothing.
    if (key.key() != Qt::Key_Escape)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return !plain->isReadOnly();
    return false;
}

} // namespace

// The page owns the returned object and deletes it with itself.
PageBackKeys *PageBackKeys::install(QWidget *page)
{
    return new PageBackKeys(page);
}

PageBackKeys::PageBackKeys(QWidget *page)
    : QObject(page)
    , m_page(page)
{
    page->installEventFilter(this);
}

bool PageBackKeys::isBackKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Arrow keys can carry the keypad flag on some platforms, which would make the exact
    // comparison with Alt fail.
    modifiers &= ~Qt::KeypadModifier;
    return (key == Qt::Key_Escape && modifiers == Qt::NoModifier)
        || (key == Qt::Key_Left && modifiers == Qt::AltModifier) || key == Qt::Key_Back;
}

bool PageBackKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_page)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isBackKey(key->key(), key->modifiers()) && !escapeInTextField(*key)) {
            Navigator *navigator = Navigator::of(m_page->parentWidget());
            // With nothing to pop or a transition running, the key is not consumed and travels on.
            if (navigator && navigator->canPop() && !navigator->isTransitioning()) {
                navigator->maybePop();
                return true;
            }
        }
    } else if (event->type() == QEvent::Show) {
        // Once shown (after the event that showed it), the page holds the focus unless something
        // inside it already does.
        QPointer<QWidget> page(m_page);
        QTimer::singleShot(0, m_page, [page] {
            // The page may have been hidden again before the timer fired.
            if (!page || !page->isVisible())
                return;
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !page->isAncestorOf(focus))
                page->setFocus(Qt::OtherFocusReason);
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace navro::ui
