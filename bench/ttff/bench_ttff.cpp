// Prints the median time from "open" to the first drawn video frame for the player (PlayerEngine,
// its video view, open, play) beside bare libmpv (mpv_create, render context, loadfile, first
// frame) on the same URL, in one run and one window, alternating. Usage: bench_ttff [runs]

#include "app/playback/engine/video_module_api.h"
#include "app/playback/mpv_player.h"
#include "app/playback/mpv_video_widget.h"
#include "app/playback/player_engine.h"
#include "app/playback/video_module.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <vector>

using namespace navro;

namespace {

void *procAddress(void *, const char *name)
{
    return reinterpret_cast<void *>(QOpenGLContext::currentContext()->getProcAddress(name));
}

// Bare libmpv in a QOpenGLWidget: the least that draws a frame.
class BareView : public QOpenGLWidget
{
public:
    const NavroVideoApi &api = VideoModule::load();
    mpv_handle *mpv = nullptr;
    mpv_render_context *render = nullptr;
    bool frameWaiting = false;
    std::function<void()> onFrame;

    BareView()
    {
        std::setlocale(LC_NUMERIC, "C");
        mpv = api.create();
        api.setOptionString(mpv, "vo", "libmpv");
        api.setOptionString(mpv, "ao", "null");
        api.setOptionString(mpv, "config", "no");
        api.setOptionString(mpv, "tls-verify", "yes");
        api.setOptionString(mpv, "tls-ca-file", test::standIn().caFile().toUtf8().constData());
        api.initialize(mpv);
    }
    ~BareView() override
    {
        makeCurrent();
        if (render)
            api.renderContextFree(render);
        doneCurrent();
        api.terminateDestroy(mpv);
    }
    void open(const QByteArray &url)
    {
        const char *cmd[] = {"loadfile", url.constData(), nullptr};
        api.command(mpv, cmd);
    }

protected:
    void initializeGL() override
    {
        mpv_opengl_init_params gl {&procAddress, nullptr};
        mpv_render_param params[] {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        api.renderContextCreate(&render, mpv, params);
        api.renderContextSetUpdateCallback(
            render,
            [](void *self) {
                QMetaObject::invokeMethod(
                    static_cast<BareView *>(self), [view = static_cast<BareView *>(self)] {
                        if (view->api.renderContextUpdate(view->render) & MPV_RENDER_UPDATE_FRAME) {
                            view->frameWaiting = true;
                            view->update();
                        }
                    });
            },
            this);
    }
    void paintGL() override
    {
        mpv_opengl_fbo fbo {int(defaultFramebufferObject()), width(), height(), 0};
        int flip = 1;
        mpv_render_param params[] {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flip}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        api.renderContextRender(render, params);
        if (frameWaiting && onFrame) {
            frameWaiting = false;
            auto done = std::move(onFrame);
            onFrame = nullptr;
            done();
        }
    }
};

bool waitFor(const bool &flag, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!flag && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return flag;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QString url = test::standIn().url("/media/video/clip.mp4").toString();
    PlayerEngine::instance().setConfigurationHook([](PlayerConfiguration &c) {
        c.engineOptions.append(qMakePair(QByteArray("ao"), QByteArray("null")));
    });
    QWidget window;
    window.resize(1280, 720);
    window.show();
    std::vector<double> player, bare;
    for (int i = 0; i < runs + 1; ++i) {
        { // the player's path
            QElapsedTimer t;
            t.start();
            auto created = test::runTask(PlayerEngine::instance().create()).get();
            auto *view = qobject_cast<MpvVideoWidget *>(created.player->createVideoView(&window));
            view->setGeometry(window.rect());
            view->show();
            bool drawn = false;
            QObject::connect(view, &MpvVideoWidget::frameRendered, view, [&] { drawn = true; });
            test::runTask(created.player->waitForVideoOutput(std::chrono::seconds(5))).get();
            test::runTask(created.player->open(url), std::chrono::seconds(30)).get();
            created.player->play();
            if (!waitFor(drawn, 30000))
                std::fprintf(stderr, "player: no frame\n");
            if (i > 0)
                player.push_back(t.nsecsElapsed() / 1e6);
            delete view;
            test::runTask(PlayerEngine::instance().dispose(created.token)).get();
        }
        { // bare libmpv
            QElapsedTimer t;
            t.start();
            auto *view = new BareView;
            view->setParent(&window);
            view->setGeometry(window.rect());
            bool drawn = false;
            view->onFrame = [&] { drawn = true; };
            view->show();
            while (!view->render)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            view->open(url.toUtf8());
            if (!waitFor(drawn, 30000))
                std::fprintf(stderr, "bare: no frame\n");
            if (i > 0)
                bare.push_back(t.nsecsElapsed() / 1e6);
            delete view;
        }
    }
    const double p = median(player), b = median(bare);
    std::printf("ttff median over %d runs: player %.1f ms, bare libmpv %.1f ms, ratio %.2fx "
                "(target <= 1.20x)\n",
        runs, p, b, b > 0 ? p / b : 0.0);
    return 0;
}
