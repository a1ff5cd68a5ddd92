#pragma once

#include <QObject>
#include <functional>

namespace navro {

// Calls `onFirstPaint` once, on the next event-loop turn after `view` is first painted, then
// removes itself. Goes with the view when the view goes first.
class FirstPaintWatcher : public QObject
{
public:
    static void watch(QWidget *view, std::function<void()> onFirstPaint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstPaintWatcher(QWidget *view, std::function<void()> onFirstPaint);

    std::function<void()> m_onFirstPaint;
};

} // namespace navro
