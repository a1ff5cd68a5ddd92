// The smallest Qt Widgets program with a window: 1280 x 720, one fill, nothing else. It prints
// the same first-frame line as navro_app (and the libraries mapped by then), so the start-up
// benchmark measures both the same way. With --text it also draws one line of text: what Qt's
// font set-up and first glyphs add for any window that shows text.
#include "host/mapped_libraries.h"

#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class BareWindow : public QWidget
{
public:
    explicit BareWindow(bool text)
        : m_text(text)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(7, 7, 10));
        if (m_text) {
            painter.setPen(QColor(255, 255, 255));
            painter.drawText(24, 40, QStringLiteral("bare_window"));
        }
        if (m_painted)
            return;
        m_painted = true;
        // The paint reaches the screen when control returns to the event loop.
        QTimer::singleShot(0, this, [] {
            std::printf("bare_window: first frame %lld\n",
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stdout);
            std::printf(
                "bare_window: libraries at first frame %d\n", navro::host::mappedLibraries());
            std::fflush(stdout);
        });
    }

private:
    bool m_text;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    BareWindow window(argc > 1 && QByteArray(argv[1]) == "--text");
    window.setWindowTitle(QStringLiteral("bare_window"));
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
