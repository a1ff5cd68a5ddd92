#pragma once

#include <QObject>
#include <functional>

namespace navro::ui {

// A state holder that notifies its listeners (the changed() signal) and can be disposed; after
// disposal it neither changes nor notifies.
class ChangeNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isDisposed() const { return m_disposed; }
    virtual void dispose() { m_disposed = true; }
    void notifyListeners()
    {
        if (!m_disposed)
            emit changed();
    }

signals:
    void changed();

private:
    bool m_disposed = false;
};

} // namespace navro::ui
