/*
 * Gives shell tests a window manager that only remembers what it was told, and a plugin registry
 * that is installed globally for as long as its object lives. Code under test changes the manager
 * through the platform interface, and the test then reads the public fields or the ordered call
 * list. Session providers are built from the registry and reach the same in-memory storage the
 * test can fill, so a stored token has to be set before the providers are created. The registry
 * object must outlive those providers.
 */
#pragma once

// Shared pieces of the shell tests: a registry with real preferences and in-memory protected
// storage, a recording window manager, and sessions signed in with tokens of the stand-in.

#include "app/app_providers.h"
#include "app/core/auth/auth_session.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/platform/window_manager.h"
#include "tests/support/memory_secure_storage.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace navro::test {

// Records every call, and keeps the state the calls change.
class RecordingWindowManager : public platform::WindowManager
{
public:
    // Entries are in call order, by method name; minimize, setAlwaysOnTop, close and startDragging
    // add none.
    QStringList calls;
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
    bool visible = false;
    // Changes only through setBounds: maximizing or going full screen leaves it at its last value.
    QRect rect {10, 10, 1280, 720};
    QSize minimum;
    QColor background;
    QString windowTitle;
    bool skipTaskbar = true;
    platform::TitleBarStyle titleBarStyle = platform::TitleBarStyle::Normal;

    // The task finishes without suspending, so the entry is already there when the call returns.
    QCoro::Task<void> ensureInitialized() override
    {
        calls << QStringLiteral("ensureInitialized");
        co_return;
    }
    QCoro::Task<void> waitUntilReadyToShow() override
    {
        calls << QStringLiteral("waitUntilReadyToShow");
        co_return;
    }
    void setRootView(QWidget *) override { calls << QStringLiteral("setRootView"); }
    void setTitleBarStyle(platform::TitleBarStyle style) override
    {
        titleBarStyle = style;
        calls << QStringLiteral("setTitleBarStyle");
    }
    // The argument goes into the entry as a number: true gives "setFullScreen(1)". No signal is
    // sent from here, so a test that needs listeners to react emits fullScreenChanged itself.
    void setFullScreen(bool on) override
    {
        fullScreen = on;
        calls << QStringLiteral("setFullScreen(%1)").arg(on);
    }
    bool isFullScreen() const override { return fullScreen; }
    bool isMaximized() const override { return maximized; }
    bool isMinimized() const override { return minimized; }
    void maximize() override
    {
        maximized = true;
        calls << QStringLiteral("maximize");
    }
    void unmaximize() override
    {
        maximized = false;
        calls << QStringLiteral("unmaximize");
    }
    // Leaves only the flag, so tests check minimized rather than the call list.
    void minimize() override { minimized = true; }
    void restore() override
    {
        minimized = false;
        calls << QStringLiteral("restore");
    }
    QRect bounds() const override { return rect; }
    void setBounds(const QRect &b) override
    {
        rect = b;
        calls << QStringLiteral("setBounds");
    }
    void setMinimumSize(const QSize &s) override
    {
        minimum = s;
        calls << QStringLiteral("setMinimumSize");
    }
    void setBackgroundColor(const QColor &c) override
    {
        background = c;
        calls << QStringLiteral("setBackgroundColor");
    }
    void setSkipTaskbar(bool skip) override
    {
        skipTaskbar = skip;
        calls << QStringLiteral("setSkipTaskbar");
    }
    void setAlwaysOnTop(bool) override { }
    QString title() const override { return windowTitle; }
    void setTitle(const QString &t) override
    {
        windowTitle = t;
        calls << QStringLiteral("setTitle");
    }
    bool isVisible() const override { return visible; }
    void show() override
    {
        visible = true;
        calls << QStringLiteral("show");
    }
    void focus() override { calls << QStringLiteral("focus"); }
    void close() override { }
    void startDragging() override { }
};

// A registry for one test: preferences in a temporary folder, protected storage in memory.
class ShellRegistry
{
public:
    ShellRegistry()
    {
        auto storage = std::make_unique<platform::MemorySecureStorage>();
        // Taken before the move below, which empties the unique_ptr but leaves the object at the
        // same address.
        m_storage = storage.get();
        m_registry.registerPlugin(platform::PluginKind::SecureStorage, std::move(storage));
        m_registry.setPreferences(
            platform::Preferences::open(m_dir.filePath(QStringLiteral("prefs.json"))));
        // Comes last, so that global lookups find the storage and preferences already in place.
        platform::setRegistry(&m_registry);
    }
    // Clears the global pointer instead of bringing back an earlier registry, so two of these must
    // not overlap.
    ~ShellRegistry() { platform::setRegistry(nullptr); }

    platform::Preferences &preferences() { return m_registry.preferences(); }
    platform::MemorySecureStorage &storage() { return *m_storage; }

    // Providers whose session keeps its token in this registry's memory storage.
    std::unique_ptr<AppProviders> providers()
    {
        // The factory captures this pointer by value, not the ShellRegistry itself.
        platform::MemorySecureStorage *storage = m_storage;
        return std::make_unique<AppProviders>(nullptr,
            [storage](QObject *parent) { return new AuthSession(TokenStore(storage), parent); });
    }

private:
    // Declared before the registry and so destroyed after it: the folder outlasts the preferences
    // opened in it.
    QTemporaryDir m_dir;
    platform::PluginRegistry m_registry;
    // Not owned: the registry holds the storage.
    platform::MemorySecureStorage *m_storage = nullptr;
};

} // namespace navro::test
