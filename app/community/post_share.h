#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace navro::community {

// Sharing a post on the desktop, which has no share sheet: the text goes to the system clipboard,
// as the title pages' share sheet copies, and a toast says so. A clipboard that does not take the
// text is a failed share ("Sharing is not available right now.").
class PostShare
{
public:
    // Puts text on the clipboard; true when the clipboard then holds it.
    using Writer = std::function<bool(const QString &)>;

    // Shares text from `context`: on success the success toast `copiedText` (with `copiedTitle`
    // when not empty), on failure the info toast "Sharing is not available right now." titled
    // "Share". An empty text shares nothing and shows nothing. True when the text was shared.
    static bool share(QWidget *context, const QString &text, const QString &copiedText,
        const QString &copiedTitle = {});
    // Tests: where the text goes (default: the system clipboard).
    static void setWriter(Writer writer);
};

} // namespace navro::community
