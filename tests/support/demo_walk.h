#pragma once

// What every demo walk needs: the application started as the host starts it (window, plug-ins,
// start-up, root view) with a fresh profile whose agreements are accepted, then driven in-process
// the way a user would. One "[<tag>] ..." line per step, a screenshot of the window per step, a
// "FAILED: ..." line for each step that did not happen and a non-zero exit code when any failed.
//   <walk binary> [<output folder>] [--stand-in] [--profile <folder>]
// --stand-in starts the tests' stand-in service in the process (for test builds, whose service
// hosts it maps onto itself); without it the walk uses the service the build is configured for.
// --profile keeps the profile in that folder across runs (a walk that restarts the application);
// other options starting with "--" are left to the walk.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace navro::test {

class DemoWalk
{
public:
    // `tag` prefixes every printed line; `shotPrefix` every screenshot's file name.
    DemoWalk(QString tag, QString shotPrefix);
    DemoWalk(const DemoWalk &) = delete;
    DemoWalk &operator=(const DemoWalk &) = delete;

    // A first run: the fresh profile has not accepted the agreements, so the application opens on
    // its agreement gate (set before run()).
    void setFirstRun(bool firstRun) { m_firstRun = firstRun; }

    // Starts the application, runs `steps` once its event loop runs, and returns the exit code
    // (never returns: the process leaves without running static destructors, see the source).
    [[noreturn]] void run(int argc, char **argv, const std::function<void()> &steps);

    void say(const QString &line);
    void fail(const QString &what);
    int failures() const { return m_failures; }
    // Prints "done" (or the failure count) and ends the event loop with the exit code.
    void finish();

    // Runs the event loop for `ms` (for what has no condition to wait for: an animation settling).
    void spin(int ms);
    // Runs the event loop until `done` holds; a failure named `what` after `ms`.
    bool waitUntil(const std::function<bool()> &done, int ms, const QString &what);
    // Saves the window (with any open pop-up menu) as "<output>/<prefix><NN>-<name>.png".
    void shot(const QString &name);

    QWidget *window() const { return m_window; }

    // The visible widgets of type W in the window (or under `under`), in creation order.
    template<typename W> QList<W *> visible(QWidget *under = nullptr) const
    {
        QList<W *> found;
        const QList<W *> all = (under ? under : m_window)->template findChildren<W *>();
        for (W *widget : all) {
            if (widget->isVisible())
                found.append(widget);
        }
        return found;
    }
    // The last visible W, waiting up to `ms` for one.
    template<typename W> W *waitFor(int ms, const QString &what, QWidget *under = nullptr)
    {
        W *widget = nullptr;
        waitUntil(
            [&] {
                const QList<W *> all = visible<W>(under);
                widget = all.isEmpty() ? nullptr : all.last();
                return widget != nullptr;
            },
            ms, what);
        return widget;
    }
    // The visible widget (of any type) whose text (button, label) is `text`, waiting up to `ms`.
    QWidget *waitForText(const QString &text, int ms, QWidget *under = nullptr);
    static QString textOf(const QWidget *widget);

    // Scrolls every scroll area around the widget so that it shows, as a user scrolls to it.
    void scrollTo(QWidget *widget);
    // A left click at the widget's centre, as a user makes it (press, release).
    void click(QWidget *widget);
    // The same at a point of the widget.
    void clickAt(QWidget *widget, QPoint point);
    // A key press and release sent to `target` (the focus widget when null).
    void key(int code, QWidget *target = nullptr, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A mouse wheel turn over the widget's centre (negative `steps` scroll down; a scroll area
    // gets it on its viewport).
    void wheel(QWidget *widget, int steps);

private:
    QString m_tag;
    QString m_shotPrefix;
    QString m_output;
    QWidget *m_window = nullptr;
    int m_shot = 0;
    int m_failures = 0;
    bool m_firstRun = false;
};

} // namespace navro::test
