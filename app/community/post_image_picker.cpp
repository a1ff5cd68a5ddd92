#include "app/community/post_image_picker.h"

#include "app/core/records/message_error.h"

#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace navro::community {

namespace {

PostImagePicker::Chooser &chooser()
{
    static PostImagePicker::Chooser choose = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Choose an image"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.gif *.bmp)"));
    };
    return choose;
}

QTemporaryDir &scaledFolder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

void PostImagePicker::setChooser(Chooser choose)
{
    chooser() = std::move(choose);
}

QString PostImagePicker::prepare(const QString &path, const Limits &limits)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (!reader.canRead() || !original.isValid())
        throw MessageError(QStringLiteral("The file is not a picture that can be read"));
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
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    if (!scaledFolder().isValid())
        throw MessageError(QStringLiteral("Unable to get temporary directory"));
    QTemporaryFile file(scaledFolder().filePath(QStringLiteral("post-image-XXXXXX.jpg")));
    file.setAutoRemove(false);
    if (!file.open())
        throw MessageError(QStringLiteral("Could not write the picture: ") + file.errorString());
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(limits.quality.value_or(92));
    if (!writer.write(image))
        throw MessageError(QStringLiteral("Could not write the picture: ") + writer.errorString());
    return file.fileName();
}

QCoro::Task<std::optional<QString>> PostImagePicker::pick(QWidget *parent, Limits limits)
{
    const QString chosen = chooser() ? chooser()(parent) : QString();
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return prepare(chosen, limits);
}

} // namespace navro::community
