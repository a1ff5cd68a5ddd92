#pragma once

#include "app/ui/navigator_key.h"
#include "app/ui/route.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>

namespace navro::ui {

// The desktop shell's navigation state: the selected section (0 home, 1 browse, 2 manga
// library, 3 community feed; any integer is accepted) and the key of the navigator inside the
// content pane. Created by the shell route and handed to every view below the shell.
class ShellNavigation : public QObject
{
    Q_OBJECT
public:
    explicit ShellNavigation(QObject *parent = nullptr);

    int index() const { return m_index; }
    std::shared_ptr<NavigatorKey> navigatorKey() const { return m_key; }

    // Stores index and notifies when it differs; otherwise nothing happens.
    void setIndex(int index);
    // Pops the pane's navigator back to its first route; nothing when it is not mounted.
    void popToFirst();
    // Pushes route on the pane's navigator (from outside the pane: drawer, pop-over). When that
    // navigator is not mounted the route is dropped and the task completes with no value.
    QCoro::Task<QVariant> push(Route *route);

signals:
    void indexChanged(int index);
    void changed();

private:
    int m_index = 0;
    std::shared_ptr<NavigatorKey> m_key;
};

} // namespace navro::ui
