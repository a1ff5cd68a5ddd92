// What waits on the kit's objects still ends when the application object goes away with no event
// loop running again (the end of a test run, the end of the program): otherwise the waiting
// coroutine frames are never resumed nor freed.
#include "app/ui/navigator.h"
#include "app/ui/route.h"

#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>

using namespace navro::ui;

namespace {

using Outcome = std::shared_ptr<std::optional<QVariant>>;

Route *blankRoute()
{
    return new Route([](QWidget *parent) { return new QWidget(parent); });
}

QCoro::Task<void> recordPush(Navigator *navigator, Route *route, Outcome outcome)
{
    *outcome = co_await navigator->push(route, false);
}

} // namespace

class UiExitTest : public QObject
{
    Q_OBJECT
private slots:
    void pendingPushEndsWithTheApplication()
    {
        int argc = 1;
        char name[] = "test_ui_exit";
        char *argv[] = {name, nullptr};
        const Outcome popped = std::make_shared<std::optional<QVariant>>();
        const Outcome covered = std::make_shared<std::optional<QVariant>>();
        {
            QApplication application(argc, argv);
            auto *navigator = new Navigator;
            recordPush(navigator, blankRoute(), covered);
            recordPush(navigator, blankRoute(), popped);
            delete navigator;
            // Never from inside the navigator's destructor: its owner may be half destroyed.
            QVERIFY(!popped->has_value());
            QVERIFY(!covered->has_value());
        }
        QVERIFY(popped->has_value());
        QVERIFY(!popped->value().isValid());
        QVERIFY(covered->has_value());
        QVERIFY(!covered->value().isValid());
    }
};

QTEST_APPLESS_MAIN(UiExitTest)
#include "test_ui_exit.moc"
