#pragma once

// Shared pieces of the library's screen tests: a signed-in session of a seeded user, a window with
// a navigator whose first page a test builds, waiting for painted pictures, and the toast on
// screen.

#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/common/detached.h"
#include "app/library/poster_image_cache.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/stock_widget_theme.h"
#include "app/ui/style.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_waits.h"

#include <QAbstractItemView>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace navro::test {

// A session of a seeded user, restored from a stored token as the application does it.
struct LibrarySession
{
    platform::MemorySecureStorage storage;
    std::unique_ptr<AuthSession> session;

    explicit LibrarySession(std::optional<qint64> userId)
    {
        if (userId) {
            QJsonObject token = standIn().issueSession(*userId, 3600);
            token[QStringLiteral("issued_at")]
                = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
            storage.setEntry(TokenStore::tokenKey,
                QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)));
        }
        session = std::make_unique<AuthSession>(TokenStore(&storage));
        (void)QTest::qWaitFor([this] { return !session->isRestoring(); }, 20000);
        if (userId)
            (void)QTest::qWaitFor(
                [&] { return session->state().user && session->state().user->id == *userId; },
                20000);
    }
    QPointer<AuthSession> pointer() const { return session.get(); }
};

// A window with a navigator; open() shows a first page built by `build`.
struct Stage
{
    ui::Navigator navigator;
    Stage()
    {
        // The application's widget theme (style, palette), as start-up applies it.
        ui::StockWidgetTheme::applyToApplication();
        // The window's own dark background, as the application's theme gives it.
        QPalette palette = navigator.palette();
        palette.setColor(QPalette::Window, ui::style::windowBackground);
        navigator.setPalette(palette);
        navigator.setAutoFillBackground(true);
    }
    template<typename Page, typename Build> Page *open(QSize size, Build build)
    {
        navigator.resize(size);
        QPointer<QWidget> page;
        auto *first = new ui::Route([&page, build](QWidget *parent) {
            page = build(parent);
            return page.data();
        });
        navro::detached(navigator.push(first, false));
        navigator.show();
        (void)QTest::qWaitForWindowExposed(&navigator);
        navigator.activateWindow();
        (void)QTest::qWaitForWindowActive(&navigator);
        return static_cast<Page *>(page.data());
    }
    void resize(QSize size)
    {
        navigator.resize(size);
        runPendingEvents();
    }
};

// Paints the views inside w until no picture they show is still loading.
inline bool picturesSettled(QWidget *w)
{
    return QTest::qWaitFor(
        [w] {
            for (auto *view : w->findChildren<QAbstractItemView *>())
                if (view->isVisible())
                    view->viewport()->repaint();
            return library::PosterImageCache::instance().loadingCount() == 0
                && ScreenFixture::imagesSettled(w);
        },
        15000);
}

// The message of the toast on screen, once one shows.
inline QString shownToast(int ms = 8000)
{
    QString message;
    (void)QTest::qWaitFor(
        [&] {
            if (ui::ToastBanner *banner = ui::ToastService::currentBanner())
                message = banner->message();
            return !message.isEmpty();
        },
        ms);
    return message;
}

} // namespace navro::test
