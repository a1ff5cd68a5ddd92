#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

namespace navro {
class AuthSession;
}

namespace navro::profile {

class XpScreenModel;

// The "Experience" page: level and rank, points per period, badges and the history of the
// chosen period with "Load more". It loads when it opens.
class WindowsXpScreen : public QWidget
{
    Q_OBJECT
public:
    explicit WindowsXpScreen(QPointer<AuthSession> session, QWidget *parent = nullptr);
    ~WindowsXpScreen() override;

    XpScreenModel &model() const { return *m_model; }

private:
    void rebuild();

    QPointer<AuthSession> m_session;
    XpScreenModel *m_model;
    QWidget *m_content = nullptr;
    bool m_loadMoreHadFocus = false;
    // The page's place to come back to while the rebuilt page is not yet long enough for it.
    std::optional<int> m_pendingScroll;
};

} // namespace navro::profile
