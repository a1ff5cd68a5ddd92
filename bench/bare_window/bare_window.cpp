// The smallest Qt Widgets program with a window: 1280 x 720, one fill, nothing else. It prints
// the same first-frame line as navro_app (and the libraries mapped by then), so the start-up
// benchmark measures both the same way.
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// The shared libraries the process has mapped, from /proc/self/maps (-1 elsewhere).
int mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(".so", slash) >= 0)
            files.insert(line.mid(slash));
    }
    return int(files.size());
}

class BareWindow : public QWidget
{
public:
    BareWindow() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(7, 7, 10));
        if (m_painted)
            return;
        m_painted = true;
        // The paint reaches the screen when control returns to the event loop.
        QTimer::singleShot(0, this, [] {
            std::printf("bare_window: first frame %lld\n",
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
            std::printf("bare_window: libraries at first frame %d\n", mappedLibraries());
            std::fflush(stdout);
        });
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("bare_window"));
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
