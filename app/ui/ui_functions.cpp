/*
 * Offers independent helpers for screens: copying text with a toast, emptying text fields, reading
 * an integer from a QVariant, and notifying listeners after a change. They keep no state between
 * calls.
 */
#include "app/ui/ui_functions.h"

#include "app/ui/change_notifier.h"
#include "app/ui/navigator.h"
#include "app/ui/toast_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <cmath>
#include <limits>

namespace navro::ui {

QCoro::Task<void> copyToClipboard(QWidget *context, QString text, QString label)
{
    // Setting the clipboard emits signals whose handlers could destroy the context, so it is
    // checked again before use.
    QPointer<QWidget> guard(context);
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    if (!guard)
        co_return;
    // Queued before the pop, which may take away the screen the toast needs as its context.
    showSuccessToast(guard, label + QStringLiteral(" copied to clipboard"));
    if (Navigator *nav = Navigator::of(guard))
        nav->maybePop();
    co_return;
}

void clearTextField(QLineEdit *field)
{
    if (!field)
        return;
    field->clear();
    field->deselect();
}

void clearTextField(QPlainTextEdit *field)
{
    if (!field)
        return;
    field->clear();
    // textCursor returns a copy, so the cleared selection takes effect only when the cursor is set
    // back.
    QTextCursor cursor = field->textCursor();
    cursor.clearSelection();
    field->setTextCursor(cursor);
}

qint64 parseIntLoose(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return qint64(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return 0;
        const double t = std::trunc(d);
        // The limit lies just below 2^63 (about 9.22e18), so the cast cannot overflow. Truncation
        // goes towards zero: -2.9 gives -2.
        if (t >= 9.2e18 || t <= -9.2e18)
            return 0;
        return qint64(t);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        // The whole trimmed text must be a decimal integer: " 42 " gives 42, "12.5" gives 0.
        const qint64 n = value.toString().trimmed().toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    default:
        return 0;
    }
}

void notifyIfActive(ChangeNotifier *notifier, const std::function<void()> &change)
{
    if (!notifier || notifier->isDisposed())
        return;
    // Runs before the notification so that listeners see the new state. With a null or disposed
    // notifier the change is skipped too.
    if (change)
        change();
    notifier->notifyListeners();
}

} // namespace navro::ui
