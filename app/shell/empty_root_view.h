#pragma once

#include <QWidget>

namespace navro {

// The root view shown until the application's screens exist: a plain dark surface.
class EmptyRootView : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyRootView(QWidget *parent = nullptr);
};

} // namespace navro
