#pragma once

#include <QApplication>

namespace navro::host {

// The host's application object. An exception that escapes an event handler is caught here and
// handed to the framework error hook (ErrorHooks) instead of ending the process.
class HostApplication : public QApplication
{
    Q_OBJECT

public:
    HostApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace navro::host
