#include "app/profile/profile_sheet_host.h"

#include "app/ui/overlay_layer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <coroutine>
#include <memory>
#include <utility>

namespace navro::profile {

namespace {

// The end of a host as something to await.
struct HostEnd
{
    bool done = false;
    std::coroutine_handle<> waiter;
};

void finish(const std::shared_ptr<HostEnd> &end)
{
    if (end->done)
        return;
    end->done = true;
    if (auto waiter = std::exchange(end->waiter, {}))
        waiter.resume();
}

// Finishes from the event loop, or when the queued call is dropped with the application object:
// either way the waiting coroutine resumes and its frame ends.
class FinishWhenDropped
{
public:
    explicit FinishWhenDropped(std::shared_ptr<HostEnd> end)
        : m_end(std::move(end))
    { }
    FinishWhenDropped(const FinishWhenDropped &) = delete;
    FinishWhenDropped &operator=(const FinishWhenDropped &) = delete;
    ~FinishWhenDropped() { finish(m_end); }

    void run() { finish(m_end); }

private:
    std::shared_ptr<HostEnd> m_end;
};

struct HostEndAwaiter
{
    std::shared_ptr<HostEnd> end;
    bool await_ready() const noexcept { return end->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { end->waiter = h; }
    void await_resume() const noexcept { }
};

// Ends when `host` closes or is destroyed, whichever comes first. No context object: the
// connections last exactly as long as the host.
std::shared_ptr<HostEnd> watchEnd(ProfileSheetHost *host)
{
    auto end = std::make_shared<HostEnd>();
    const auto finishLater = [end] {
        auto pending = std::make_shared<FinishWhenDropped>(end);
        // Without an application object no event loop runs again: `pending` finishes at once.
        if (QCoreApplication *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application, [pending] { pending->run(); }, Qt::QueuedConnection);
    };
    QObject::connect(host, &ProfileSheetHost::closed, finishLater);
    QObject::connect(host, &QObject::destroyed, finishLater);
    return end;
}

} // namespace

ProfileSheetHost *ProfileSheetHost::open(
    QWidget *context, QWidget *content, Placement placement, QSize maximum)
{
    ui::OverlayLayer *layer = context ? ui::OverlayLayer::of(context) : nullptr;
    if (!layer) {
        delete content;
        return nullptr;
    }
    auto *host = new ProfileSheetHost(layer->host(), content, placement, maximum);
    QPointer<ProfileSheetHost> guard(host);
    layer->present(host, [guard] {
        if (guard)
            guard->close();
    });
    QObject::connect(layer, &ui::OverlayLayer::hostResized, host, &ProfileSheetHost::place);
    host->place();
    host->show();
    host->raise();
    return host;
}

QCoro::Task<void> ProfileSheetHost::untilClosed(ProfileSheetHost *host)
{
    if (!host)
        co_return;
    // A named awaiter: GCC 12 destroys a temporary awaiter holding a shared_ptr twice.
    HostEndAwaiter ending {watchEnd(host)};
    co_await ending;
}

ProfileSheetHost *ProfileSheetHost::enclosing(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (auto *host = qobject_cast<const ProfileSheetHost *>(p))
            return const_cast<ProfileSheetHost *>(host);
    return nullptr;
}

ProfileSheetHost::ProfileSheetHost(
    QWidget *host, QWidget *content, Placement placement, QSize maximum)
    : QWidget(host)
    , m_content(content)
    , m_placement(placement)
    , m_maximum(maximum)
{
    setObjectName(QStringLiteral("profileSheetHost"));
    m_content->setParent(this);
    m_content->show();
}

void ProfileSheetHost::close()
{
    if (m_closing)
        return;
    m_closing = true;
    hide();
    emit closed();
    deleteLater();
}

void ProfileSheetHost::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    setGeometry(host->rect());
    const int w = std::min(m_maximum.width(), width());
    const int maxH = std::min(m_maximum.height(), int(height() * 0.9));
    const int h = std::min(
        maxH, std::max(m_content->minimumSizeHint().height(), m_content->sizeHint().height()));
    if (m_placement == Placement::bottomSheet)
        m_content->setGeometry((width() - w) / 2, height() - h, w, h);
    else
        m_content->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

void ProfileSheetHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 191));
}

void ProfileSheetHost::mousePressEvent(QMouseEvent *event)
{
    if (!m_content->geometry().contains(event->position().toPoint()))
        close();
}

} // namespace navro::profile
