#pragma once

// Small functions shared by screens.

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace navro::ui {

class ChangeNotifier;

// Puts text on the clipboard; then, if context still exists, queues the success toast
// label + " copied to clipboard" and closes the current route of context's navigator (the sheet
// that offered the copy).
QCoro::Task<void> copyToClipboard(QWidget *context, QString text, QString label);

// Empties a text field and collapses its selection.
void clearTextField(QLineEdit *field);
void clearTextField(QPlainTextEdit *field);

// An integer unchanged; another number truncated toward zero; a text parsed as a decimal integer
// (sign and surrounding white space allowed, 0 when it does not parse); anything else 0.
qint64 parseIntLoose(const QVariant &value);

// Unless notifier has been disposed, runs change and then notifies its listeners.
void notifyIfActive(ChangeNotifier *notifier, const std::function<void()> &change);

} // namespace navro::ui
