#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace navro::community {

// Picks one picture from the user's pictures for a post and hands back a local file of it
// scaled down to the limits and re-encoded as JPEG, so that a picked file is never uploaded as it
// is (a 50 MB photo becomes a JPEG of at most 1920 pixels across). Nothing when the user picks
// nothing; MessageError when the file is not a picture that can be read.
class PostImagePicker
{
public:
    struct Limits
    {
        int maxWidth = 1920;
        std::optional<int> maxHeight;
        std::optional<int> quality; // 0..100; none: high quality
    };
    // Asks the user for a file (a file dialog unless replaced); an empty text is no choice.
    using Chooser = std::function<QString(QWidget *parent)>;

    static QCoro::Task<std::optional<QString>> pick(QWidget *parent, Limits limits);
    // The scaled copy of a picture file (what pick() hands back for the chosen file).
    static QString prepare(const QString &path, const Limits &limits);
    static void setChooser(Chooser chooser);
};

} // namespace navro::community
