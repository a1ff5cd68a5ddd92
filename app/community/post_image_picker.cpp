#include "app/community/post_image_picker.h"

#include "app/core/common/run_later.h"
#include "app/core/records/message_error.h"
#include "app/platform/paths.h"
#include "app/platform/plugin_registry.h"
#include "app/ui/file_chooser.h"
#include "app/ui/style.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThreadPool>
#include <coroutine>
#include <memory>

namespace navro::community {

namespace {

// A chooser put in place of the file dialog (none: the dialog).
PostImagePicker::Chooser &chooser()
{
    static PostImagePicker::Chooser choose;
    return choose;
}

QCoro::Task<QString> chooseInDialog(QWidget *parent)
{
    // A named value, not a temporary in the awaited call: the compiler destroys such temporaries
    // twice (a double free of the folder's text).
    ui::FileChooser::Options options {QStringLiteral("Choose an image"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp)"),
        QFileDialog::ExistingFile};
    const QStringList chosen = co_await ui::FileChooser::choose(parent, std::move(options));
    co_return chosen.isEmpty() ? QString() : chosen.first();
}

// Where the scaled copies go: the application's own temporary folder, or (without one, as in
// some tests) a private folder of this process.
QString temporaryFolder()
{
    try {
        if (platform::hasRegistry())
            if (const auto own = platform::registry().paths().applicationTemporaryDir();
                own && QDir().mkpath(*own))
                return *own;
    } catch (const std::exception &) {
        // No path lookup: the private folder below.
    }
    static QTemporaryDir folder;
    return folder.isValid() ? folder.path() : QString();
}

// A prepared picture handed from the thread pool back to the coroutine waiting on the UI thread
// (through runLater, so the coroutine always resumes on the UI thread and always ends, also when
// the application object goes while the work runs).
struct PoolState
{
    bool done = false;
    bool failed = false;
    QString value;
    std::coroutine_handle<> waiter;
};

struct PoolAwaiter
{
    std::shared_ptr<PoolState> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    std::shared_ptr<PoolState> await_resume() { return state; }
};

PoolAwaiter prepareInPool(QString path, PostImagePicker::Limits limits, QString folder)
{
    auto state = std::make_shared<PoolState>();
    auto work = [path, limits, folder]() -> std::pair<bool, QString> {
        try {
            return {false, PostImagePicker::prepare(path, limits, folder)};
        } catch (const MessageError &e) {
            return {true, e.message()};
        } catch (const std::exception &e) {
            return {true, QString::fromUtf8(e.what())};
        }
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool) {
        const auto [failed, value] = work();
        state->failed = failed;
        state->value = value;
        state->done = true;
        return PoolAwaiter {state};
    }
    pool->start([state, work]() {
        auto [failed, value] = work();
        runLater([state, failed = failed, value = std::move(value)]() mutable {
            state->failed = failed;
            state->value = std::move(value);
            state->done = true;
            if (auto waiter = std::exchange(state->waiter, {}))
                waiter.resume();
        });
    });
    return PoolAwaiter {state};
}

} // namespace

void PostImagePicker::setChooser(Chooser choose)
{
    chooser() = std::move(choose);
}

QString PostImagePicker::displayName(const QString &path)
{
    const qsizetype cut
        = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut >= 0 ? path.mid(cut + 1) : path;
}

QString PostImagePicker::prepare(const QString &path, const Limits &limits, const QString &folder)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The header first: nothing is decoded of a picture that is not one, or is too large.
    const QSize original = reader.size();
    if (!reader.canRead() || !original.isValid())
        throw MessageError(QStringLiteral("The file is not a picture that can be read"));
    if (qint64(original.width()) * original.height() > maxPixels)
        throw MessageError(QStringLiteral("The picture is too large (%1 x %2 pixels)")
                               .arg(original.width())
                               .arg(original.height()));
    QSize target = original;
    if (target.width() > limits.maxWidth)
        target = QSize(limits.maxWidth,
            qMax(1, int(qint64(target.height()) * limits.maxWidth / target.width())));
    if (limits.maxHeight && target.height() > *limits.maxHeight)
        target = QSize(qMax(1, int(qint64(target.width()) * *limits.maxHeight / target.height())),
            *limits.maxHeight);
    // Decoding straight to the scaled size keeps large photos within the reader's memory limit.
    if (target != original)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        throw MessageError(
            QStringLiteral("The picture could not be read: ") + reader.errorString());
    if (image.width() > target.width() || image.height() > target.height())
        image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(ui::style::white(255));
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    const QString into = folder.isEmpty() ? temporaryFolder() : folder;
    if (into.isEmpty())
        throw MessageError(QStringLiteral("Unable to get temporary directory"));
    QTemporaryFile file(QDir(into).filePath(QStringLiteral("post-image-XXXXXX.jpg")));
    file.setAutoRemove(false);
    if (!file.open())
        throw MessageError(QStringLiteral("Could not write the picture: ") + file.errorString());
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(limits.quality.value_or(92));
    if (!writer.write(image)) {
        file.remove();
        throw MessageError(QStringLiteral("Could not write the picture: ") + writer.errorString());
    }
    return file.fileName();
}

QCoro::Task<std::optional<PostImagePicker::Picked>> PostImagePicker::pick(
    QWidget *parent, Limits limits)
{
    QString chosen;
    if (chooser())
        chosen = chooser()(parent);
    else
        chosen = co_await chooseInDialog(parent);
    if (chosen.isEmpty())
        co_return std::nullopt;
    // The folder is looked up here, on the UI thread; the decoding runs on a worker.
    const QString folder = temporaryFolder();
    const std::shared_ptr<PoolState> outcome = co_await prepareInPool(chosen, limits, folder);
    if (outcome->failed)
        throw MessageError(outcome->value);
    co_return Picked {outcome->value, displayName(chosen)};
}

} // namespace navro::community
