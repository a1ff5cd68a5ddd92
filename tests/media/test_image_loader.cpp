// A picture load waiting for its decode on the thread pool when the application object goes is
// resumed on the UI thread and its frames end: whether the decode finished before the object went
// (its hand-back queued for a loop turn that never comes) or while the object was being destroyed
// (the pool's work is waited for then). Each case runs with an application object of its own.

#include "app/core/cache/image_disk_store.h"
#include "app/media/image_loader.h"
#include "tests/support/test_images.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <memory>

using navro::cache::ImageDiskStore;
using navro::ui::ImageLoader;

namespace {

struct Outcome
{
    bool ended = false; // the waiting coroutine went on past its wait
    bool frameGone = false; // and its frame was destroyed
    bool gotPicture = false;
    QThread *resumedOn = nullptr;
};

struct FrameEnd
{
    Outcome *outcome;
    ~FrameEnd() { outcome->frameGone = true; }
};

QCoro::Task<void> showPicture(QUrl url, Outcome *outcome)
{
    const FrameEnd end {outcome};
    try {
        auto loading = ImageLoader::instance().load(url, QSize(40, 30));
        const QImage picture = co_await loading;
        outcome->gotPicture = !picture.isNull();
    } catch (const navro::ui::ImageLoadError &) { }
    outcome->resumedOn = QThread::currentThread();
    outcome->ended = true;
}

QByteArray pngBytes()
{
    return navro::test::pngBytes(80, 60);
}

// Puts the picture of url in a fresh disk store, so the load decodes it on the thread pool.
bool storePicture(const QString &folder, const QUrl &url)
{
    ImageDiskStore::setInstance(std::make_unique<ImageDiskStore>(folder));
    ImageDiskStore *store = ImageDiskStore::instance();
    if (!store)
        return false;
    const QString key = url.toString(QUrl::FullyEncoded);
    const QByteArray bytes = pngBytes();
    QDir().mkpath(QFileInfo(store->filePathFor(key)).path());
    QFile file(store->filePathFor(key));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    store->record(key, bytes.size(), QDateTime());
    return store->lookup(key).has_value();
}

enum class DecodeEnds { BeforeTheApplicationGoes, WhileTheApplicationGoes };

int checkLoadEndsWhenTheApplicationGoes(const char *name, DecodeEnds when)
{
    QTemporaryDir dir;
    const QUrl url(QStringLiteral("https://api.navro.test/public/upload/poster/%1.png")
                       .arg(QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('_'))));
    Outcome outcome;
    QThread *const uiThread = QThread::currentThread();
    {
        int argc = 3;
        char program[] = "test_image_loader";
        char option[] = "-platform";
        char platform[] = "offscreen";
        char *argv[] = {program, option, platform, nullptr};
        QGuiApplication application(argc, argv);
        if (!dir.isValid() || !storePicture(dir.filePath(QStringLiteral("support")), url)) {
            qWarning("%s: the picture could not be stored", name);
            return 1;
        }
        if (when == DecodeEnds::WhileTheApplicationGoes) {
            // The pool's one thread is held until the application object's destructor has begun,
            // so the decode starts only while the object goes. (The global pool goes with the
            // application object.)
            QThreadPool *pool = QThreadPool::globalInstance();
            pool->setMaxThreadCount(1);
            pool->start([] {
                while (QCoreApplication::instance())
                    QThread::yieldCurrentThread();
            });
        }
        showPicture(url, &outcome);
        if (when == DecodeEnds::BeforeTheApplicationGoes)
            QThreadPool::globalInstance()
                ->waitForDone(); // decoded and handed back; the loop never turns again
        if (outcome.ended) {
            qWarning("%s: the load did not wait for its decode", name);
            return 1;
        }
    }
    int failures = 0;
    auto expect = [&](bool ok, const char *what) {
        if (!ok) {
            qWarning("%s: %s", name, what);
            ++failures;
        }
    };
    expect(outcome.ended, "the waiting coroutine was never resumed");
    expect(outcome.frameGone, "the waiting coroutine's frame was not destroyed");
    expect(outcome.gotPicture, "the decoded picture was not handed back");
    expect(!outcome.ended || outcome.resumedOn == uiThread,
        "the waiting coroutine resumed off the UI thread");
    return failures;
}

} // namespace

int main()
{
    int failures = 0;
    failures += checkLoadEndsWhenTheApplicationGoes(
        "decoded before the application goes", DecodeEnds::BeforeTheApplicationGoes);
    failures += checkLoadEndsWhenTheApplicationGoes(
        "decoded while the application goes", DecodeEnds::WhileTheApplicationGoes);
    if (failures == 0)
        qInfo("all picture loads ended with their application object");
    return failures;
}
