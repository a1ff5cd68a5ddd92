/*
 * Starts the whole application in a profile of its own and lets a test program operate it like a
 * user, with screenshots and a pass or fail exit code. run() prepares folders, window and
 * registry, starts the application, then hands control to the caller's steps inside the event
 * loop. The steps find widgets, send them input directly and wait by processing events, so the
 * application keeps working meanwhile. A failure is counted and the walk goes on; finish() turns
 * the count into the exit code and ends the loop, so the steps must lead to it.
 */
#include "tests/support/demo_walk.h"

#include "app/core/common/error_hooks.h"
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/qt/qt_paths.h"
#include "app/startup.h"
#include "host/host_application.h"
#include "host/host_process.h"
#include "host/host_window.h"
#include "host/plugin_registration.h"
#include "host/window_geometry.h"
#include "tests/support/stand_in_service.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace navro::test {

namespace {

// The run's profile: data, cache and settings folders of its own, with the agreements accepted
// so the application opens on its desktop shell (unless it is a first run). Set before the
// application object exists, since Qt reads these folders once.
bool prepareProfile(const QString &root, bool firstRun)
{
    // An empty root is how run() passes on that no temporary folder could be made.
    if (root.isEmpty())
        return false;
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    // The last two folders must equal the organisation and application names set in run(), because
    // Qt builds the per-application data path from them. Otherwise the preferences written here
    // would not be found.
    const QString appData = root + QStringLiteral("/data/Navro Zuzad/navro_app");
    if (!QDir().mkpath(appData))
        return false;
    // A first run gets no preferences file, so no agreement counts as accepted.
    if (firstRun)
        return true;
    QFile preferences(appData + QStringLiteral("/preferences.json"));
    // A kept profile (--profile) keeps what an earlier run stored.
    if (preferences.exists())
        return true;
    if (!preferences.open(QIODevice::WriteOnly))
        return false;
    return preferences.write(R"({"agreement_accepted":{"bool":true}})") > 0;
}

} // namespace

DemoWalk::DemoWalk(QString tag, QString shotPrefix)
    : m_tag(std::move(tag))
    , m_shotPrefix(std::move(shotPrefix))
{ }

// Does not return: each path ends in _Exit. The window, registry and error hooks can therefore
// live on the stack and be handed out as plain pointers, since they last as long as the event
// loop.
void DemoWalk::run(int argc, char **argv, const std::function<void()> &steps)
{
    bool standInWanted = false;
    QString keptProfile;
    // The last plain argument becomes the output folder. A walk's own option must carry its value
    // in the same word, because a separate word after it would be taken for that folder.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--stand-in"))
            standInWanted = true;
        else if (arg == QLatin1String("--profile") && i + 1 < argc)
            keptProfile = QString::fromLocal8Bit(argv[++i]);
        else if (arg.startsWith(QLatin1String("--")))
            continue; // the walk's own options
        else
            m_output = arg;
    }
    // A fresh profile, or (--profile <folder>) one kept across runs, for a walk that restarts.
    QTemporaryDir profile;
    if (!keptProfile.isEmpty())
        profile.setAutoRemove(false);
    const QString profileRoot = keptProfile.isEmpty() ? profile.path() : keptProfile;
    if (!keptProfile.isEmpty())
        QDir().mkpath(keptProfile);
    if (!prepareProfile(
            profile.isValid() || !keptProfile.isEmpty() ? profileRoot : QString(), m_firstRun)) {
        say(QStringLiteral("FAILED: cannot prepare a fresh profile"));
        std::fflush(stdout);
        std::_Exit(1);
    }

    host::prepareHostProcess();
    host::HostApplication application(argc, argv);
    // Set before the paths are asked for below, since they depend on these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Navro Zuzad"));
    QCoreApplication::setApplicationName(QStringLiteral("navro_app"));
    // A walk may close windows on its way; the loop goes on until something asks it to exit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // On Unix the application object takes the locale from the environment, where the decimal sign
    // may be a comma. C number functions need the point back, so this must come after it.
    std::setlocale(LC_NUMERIC, "C");
    if (m_output.isEmpty())
        m_output = QDir::currentPath();
    QDir().mkpath(m_output);
    if (standInWanted)
        say(QStringLiteral("stand-in service at ") + standIn().origin().toString());

    ErrorHooks errorHooks;
    ErrorHooks::setInstance(&errorHooks);
    host::HostWindow window;
    if (!window.createWindow(QStringLiteral("Navro Zuzad"), host::windowOrigin, host::windowSize)) {
        say(QStringLiteral("FAILED: the window was not created"));
        std::fflush(stdout);
        std::_Exit(1);
    }
    m_window = &window;
    platform::PluginRegistry registry;
    auto paths = std::make_unique<platform::QtPaths>();
    // Asked for before the paths object is moved into the registry, after which this pointer is
    // empty.
    const QString supportDir = paths->applicationSupportDir().value_or(QDir::homePath());
    registry.setPreferences(
        platform::Preferences::open(supportDir + QStringLiteral("/preferences.json")));
    registry.setPaths(std::move(paths));
    registry.setPackageInfo(std::make_unique<platform::PackageInfo>(
        QStringLiteral("Navro Zuzad"), QStringLiteral("demo"), QStringLiteral("navro_app")));
    registry.setErrorHooks(&errorHooks);
    host::registerPlugIns(registry, &window);
    // The registry is published once it is filled and before the application starts, so start-up
    // code finds its services there.
    platform::setRegistry(&registry);
    runApplicationMain();
    // The steps begin from within exec(). Run directly here, a finish() inside them would have no
    // loop to stop and the program would go on.
    QTimer::singleShot(0, &window, steps);
    const int code = QApplication::exec();
    host::finishHostProcess();
    // _Exit skips destructors, so the temporary folder has to be removed by hand. A kept profile
    // stays for the next run.
    if (keptProfile.isEmpty())
        profile.remove();
    // The walk is over and its output is written: leave without running the static destructors,
    // where the image cache's disk store closes its database after Qt SQL's own statics are gone
    // and crashes the exit. The stand-in (a child process) ends with this process.
    std::fflush(stdout);
    std::_Exit(code);
}

// Uses plain printf, so it works before the application object exists. Flushing each line keeps
// the log complete up to a crash.
void DemoWalk::say(const QString &line)
{
    std::printf("[%s] %s\n", qPrintable(m_tag), qPrintable(line));
    std::fflush(stdout);
}

void DemoWalk::fail(const QString &what)
{
    ++m_failures;
    say(QStringLiteral("FAILED: ") + what);
}

// The exit code is 1 for any number of failures. The count itself would not do, since Unix keeps
// just the low 8 bits and 256 failures would look like success.
void DemoWalk::finish()
{
    say(m_failures ? QStringLiteral("done with %1 failure(s)").arg(m_failures)
                   : QStringLiteral("done"));
    QCoreApplication::exit(m_failures ? 1 : 0);
}

// Keeps the application running for at least the given time. The 10 ms bound one round of events;
// with none pending a round returns at once and the loop simply tries again.
void DemoWalk::spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The condition is tested before any event is processed, so a state already reached costs no time.
// It is called many times and must bear repeating.
bool DemoWalk::waitUntil(const std::function<bool()> &done, int ms, const QString &what)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Tested once more after the loop, so a state reached in the last round before the deadline
    // still counts.
    if (!done()) {
        fail(what);
        return false;
    }
    return true;
}

void DemoWalk::shot(const QString &name)
{
    // The number grows with each call and is padded to two digits, so files sort in the order of
    // the walk: prefix "a-", third picture, name "home" gives "a-03-home.png".
    const QString file = QStringLiteral("%1/%2%3-%4.png")
                             .arg(m_output, m_shotPrefix)
                             .arg(++m_shot, 2, 10, QLatin1Char('0'))
                             .arg(name);
    QWidget *top = m_window->window();
    // grab() renders the widget itself and not the screen, so other windows lying over it do not
    // get into the picture.
    QPixmap picture = top->grab();
    // Menus and other pop-ups are windows of their own: drawn over the window where they show.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *popup : windows) {
        if (popup != top && popup->isVisible() && popup->windowType() == Qt::Popup) {
            QPainter painter(&picture);
            // The offset is the pop-up's origin relative to the window's: a menu at (300, 250)
            // over a window at (100, 100) is drawn at (200, 150).
            painter.drawPixmap(
                popup->mapToGlobal(QPoint()) - top->mapToGlobal(QPoint()), popup->grab());
        }
    }
    picture.save(file);
    say(QStringLiteral("screenshot ") + file);
}

// Gives the text as it was set, with any & shortcut mark or markup, so a search must include
// those. Other kinds of widget, and null, give an empty text.
QString DemoWalk::textOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    return {};
}

// Needs an exact match, and the last matching widget in the list wins. On timeout the failure is
// already recorded and null comes back, which scrollTo() and click() quietly ignore.
QWidget *DemoWalk::waitForText(const QString &text, int ms, QWidget *under)
{
    QWidget *found = nullptr;
    waitUntil(
        [&] {
            // Reset on each try: a widget found earlier may have been deleted since. waitUntil()
            // processes no events after its last test, so the pointer returned is fresh.
            found = nullptr;
            const QList<QWidget *> all = visible<QWidget>(under);
            for (QWidget *widget : all) {
                if (textOf(widget) == text)
                    found = widget;
            }
            return found != nullptr;
        },
        ms, QStringLiteral("no \"%1\" showed").arg(text));
    return found;
}

void DemoWalk::scrollTo(QWidget *widget)
{
    if (!widget)
        return;
    // Goes on past the first scroll area, because areas can be nested and the inner one may itself
    // be out of sight in the outer one.
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            area->ensureWidgetVisible(widget, 0, 0);
    }
    QCoreApplication::processEvents();
}

void DemoWalk::click(QWidget *widget)
{
    if (widget)
        clickAt(widget, widget->rect().center());
}

// The events go straight to this widget, with no search for what lies at the point: a child there
// is not hit, and something covering the widget does not block the click. Handlers have run by the
// time this returns.
void DemoWalk::clickAt(QWidget *widget, QPoint point)
{
    if (!widget)
        return;
    const QPointF local(point);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(
        QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // The buttons argument is the state after the event, so the left button is held in the press
    // and no button in the release.
    QMouseEvent release(
        QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// The events carry no text, so this suits keys such as arrows or Enter; a text field would not
// type a letter from it. Without a target the focused widget is used, or else the window.
void DemoWalk::key(int code, QWidget *target, Qt::KeyboardModifiers modifiers)
{
    if (!target)
        target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window;
    QKeyEvent press(QEvent::KeyPress, code, modifiers);
    QCoreApplication::sendEvent(target, &press);
    // Goes to the same target even when the press has moved the focus.
    QKeyEvent release(QEvent::KeyRelease, code, modifiers);
    QCoreApplication::sendEvent(target, &release);
}

void DemoWalk::wheel(QWidget *widget, int steps)
{
    // A scroll area receives its wheel events through its viewport, so that is where the event
    // must go.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        widget = area->viewport();
    if (!widget)
        return;
    const QPointF centre = QPointF(widget->rect().center());
    // One step is 120 units, one notch of a common mouse wheel. Positive steps scroll up, so -3
    // gives -360, three notches down.
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, steps * 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace navro::test
