#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace navro::community {

// Picks one picture from the user's pictures for a post and hands back a local file of it
// scaled down to the limits and re-encoded as JPEG, so that a picked file is never uploaded as it
// is (a 50 MB photo becomes a JPEG of at most 1920 pixels across). The picture's size is read
// from its header first: one of more than maxPixels is refused before anything is decoded, and
// the decoding runs off the UI thread, so no picture can hold the window. Nothing when the user
// picks nothing; MessageError when the file is not a picture that can be read or is too large.
class PostImagePicker
{
public:
    // The largest picture taken, in pixels (more than any camera's photos; a 20000 x 20000
    // picture, a "bomb" that decodes for seconds, is refused by its header).
    static constexpr qint64 maxPixels = 100'000'000;

    struct Limits
    {
        int maxWidth = 1920;
        std::optional<int> maxHeight;
        std::optional<int> quality; // 0..100; none: high quality
    };
    // What was picked: the scaled copy to upload, and the name of the file the user chose.
    struct Picked
    {
        QString file;
        QString name;
    };
    // Asks the user for a file in place of the application's file dialog (an empty chooser puts
    // the dialog back); an empty text is no choice.
    using Chooser = std::function<QString(QWidget *parent)>;

    static QCoro::Task<std::optional<Picked>> pick(QWidget *parent, Limits limits);
    // The scaled copy of a picture file (what pick() hands back for the chosen file), written as
    // "post-image-XXXXXX.jpg" in `folder` (empty: the application's own temporary folder). Any
    // thread.
    static QString prepare(const QString &path, const Limits &limits, const QString &folder = {});
    // The name shown for a chosen path: the text after its last "\" or "/".
    static QString displayName(const QString &path);
    static void setChooser(Chooser chooser);
};

} // namespace navro::community
