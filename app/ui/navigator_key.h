#pragma once

#include <QPointer>
#include <memory>

namespace navro::ui {

class Navigator;

// A global key of a navigator: whoever holds it can reach that navigator while it is mounted.
class NavigatorKey
{
public:
    static std::shared_ptr<NavigatorKey> create() { return std::make_shared<NavigatorKey>(); }

    // The navigator built with this key, or nullptr when it is not mounted.
    Navigator *currentNavigator() const { return m_navigator.data(); }
    bool isMounted() const { return !m_navigator.isNull(); }

private:
    friend class Navigator;
    QPointer<Navigator> m_navigator;
};

} // namespace navro::ui
