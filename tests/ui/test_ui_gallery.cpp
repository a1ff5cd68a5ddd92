// The kit gallery: renders every widget of the UI kit in its main states into PNG files under
// $NAVRO_TEST_OUTPUT/ui/ for review by eye, and checks a few layout rules on the way.

#include "app/core/cache/image_disk_store.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/animated_page_stack.h"
#include "app/ui/animation_driver.h"
#include "app/ui/box_decoration.h"
#include "app/ui/document_search_field.h"
#include "app/ui/empty_filter_view.h"
#include "app/ui/error_state_view.h"
#include "app/ui/form_field_label.h"
#include "app/ui/form_submit_button.h"
#include "app/ui/form_text_field.h"
#include "app/ui/image_viewer.h"
#include "app/ui/language_tab_switch.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/logo_monogram_painter.h"
#include "app/ui/motion_settings.h"
#include "app/ui/navigator.h"
#include "app/ui/option_select_field.h"
#include "app/ui/page_back_button.h"
#include "app/ui/poster_hero.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/pulsing_dot.h"
#include "app/ui/resolved_image.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/section_caption.h"
#include "app/ui/section_counter.h"
#include "app/ui/shimmer_effect.h"
#include "app/ui/skeleton_box.h"
#include "app/ui/spring_card.h"
#include "app/ui/spring_hover.h"
#include "app/ui/text_pill_button.h"
#include "app/ui/title_bar_button.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toolbar_icon_button.h"
#include "app/ui/tooltip_icon_button.h"
#include "app/ui/user_avatar.h"
#include "app/ui/window_title_bar.h"
#include "app/ui/windows_page_route.h"
#include "tests/support/stand_in_service.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace navro::ui;

namespace {

QString outputDir()
{
    const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + "/ui";
    QDir().mkpath(dir);
    return dir;
}

// A dark sheet holding the widgets of one gallery page.
QWidget *sheet(int w, int h)
{
    auto *s = new QWidget;
    s->setAutoFillBackground(true);
    QPalette pal = s->palette();
    pal.setColor(QPalette::Window, QColor(7, 7, 10));
    pal.setColor(QPalette::WindowText, Qt::white);
    s->setPalette(pal);
    s->resize(w, h);
    return s;
}

QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setStyleSheet("color: rgba(255,255,255,120); font-size: 11px;");
    return l;
}

void settle(int ms = 400)
{
    AnimationDriver::instance().advance(ms);
    QCoreApplication::processEvents();
}

void save(QWidget *w, const QString &name)
{
    settle(50);
    const QString path = outputDir() + "/" + name + ".png";
    QVERIFY2(w->grab().save(path), qPrintable(path));
}

QString poster(int n)
{
    return QStringLiteral("https://api.navro.test/public/upload/poster/poster_%1.jpg").arg(n);
}

// A widget that paints one box decoration.
class DecorationSample : public QWidget
{
public:
    explicit DecorationSample(BoxDecoration d)
        : m_d(d)
    {
        setFixedSize(200, 120);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_d.paint(p, QRectF(30, 20, 140, 70));
    }

private:
    BoxDecoration m_d;
};

class MonogramSample : public QWidget
{
public:
    MonogramSample() { setFixedSize(160, 90); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x6D, 0x28, 0xD9));
        LogoMonogramPainter::paint(p, size());
    }
};

} // namespace

class UiGalleryTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    navro::platform::PluginRegistry m_registry;

private slots:
    void initTestCase()
    {
        m_registry.setPreferences(navro::platform::Preferences::open(m_dir.filePath("p.json")));
        navro::platform::setRegistry(&m_registry);
        navro::test::standIn();
        navro::cache::ImageDiskStore::setInstance(
            std::make_unique<navro::cache::ImageDiskStore>(m_dir.filePath("support")));
        AnimationDriver::instance().setManualClock(true);
    }

    void toasts()
    {
        std::unique_ptr<QWidget> s(sheet(420, 470));
        auto *layout = new QVBoxLayout(s.get());
        const NotificationType kinds[] = {NotificationType::success, NotificationType::error,
            NotificationType::warning, NotificationType::info};
        int i = 0;
        for (NotificationType kind : kinds) {
            std::optional<QString> title = defaultToastTitle(kind);
            if (kind == NotificationType::info)
                title = QStringLiteral("Share");
            auto *banner = new ToastBanner(i == 1
                    ? QStringLiteral("We could not load this title. The service took too long "
                                     "to answer, so please try again in a little while.")
                    : QStringLiteral("Link copied to clipboard"),
                kind, title, 3000,
                i % 2 ? NotificationCharacter::first : NotificationCharacter::second, nullptr);
            banner->setGraphicsEffect(nullptr);
            layout->addWidget(banner, 0, Qt::AlignHCenter);
            ++i;
        }
        auto *plain = new ToastBanner("Message without a title", NotificationType::info,
            std::nullopt, 3000, NotificationCharacter::first, nullptr);
        plain->setGraphicsEffect(nullptr);
        layout->addWidget(plain, 0, Qt::AlignHCenter);
        s->show();
        settle(1500); // the time bars run down a little
        save(s.get(), "toasts");
    }

    void titleBar()
    {
        std::unique_ptr<QWidget> s(sheet(900, 120));
        auto *layout = new QVBoxLayout(s.get());
        auto *a = new WindowTitleBar;
        auto *b = new WindowTitleBar;
        auto *c = new WindowTitleBar;
        layout->addWidget(caption("rest"));
        layout->addWidget(a);
        layout->addWidget(caption("hover: close / maximise"));
        layout->addWidget(b);
        layout->addWidget(c);
        s->show();
        b->closeButton()->setHovered(true);
        c->maximizeButton()->setHovered(true);
        save(s.get(), "title_bar");
    }

    void statusPanels()
    {
        std::unique_ptr<QWidget> s(sheet(1300, 420));
        auto *layout = new QHBoxLayout(s.get());
        layout->addWidget(new ErrorStateView([] {}));
        layout->addWidget(new EmptyFilterView(
            Icon::Search, [] {}, "No titles match"));
        layout->addWidget(new StatusMessagePanel(Icon::Film, "Nothing here yet"));
        s->show();
        save(s.get(), "status_panels");
    }

    void buttons()
    {
        std::unique_ptr<QWidget> s(sheet(760, 260));
        auto *grid = new QGridLayout(s.get());
        grid->addWidget(caption("PageBackButton"), 0, 0);
        grid->addWidget(new PageBackButton, 1, 0);
        grid->addWidget(caption("TextPillButton"), 0, 1);
        grid->addWidget(new TextPillButton("Load more", [] {}), 1, 1);
        grid->addWidget(new TextPillButton(
                            "Open in browser", [] {}, Icon::Play),
            2, 1);
        grid->addWidget(caption("PrimaryActionButton rest / hover"), 0, 2);
        grid->addWidget(new PrimaryActionButton("Try Again", [] {}), 1, 2);
        auto *hovered = new PrimaryActionButton("Try Again", [] {});
        grid->addWidget(hovered, 2, 2);
        grid->addWidget(caption("ToolbarIconButton"), 0, 3);
        grid->addWidget(new ToolbarIconButton(Icon::Search, "Search", [] {}), 1, 3);
        grid->addWidget(caption("TooltipIconButton on / off"), 0, 4);
        grid->addWidget(new TooltipIconButton(Icon::Search, "Find", true, [] {}), 1, 4);
        grid->addWidget(new TooltipIconButton(Icon::Search, "Find", false, [] {}), 2, 4);
        grid->addWidget(caption("FormSubmitButton: ready, disabled, busy"), 3, 0, 1, 5);
        auto *row = new QHBoxLayout;
        row->addWidget(new FormSubmitButton("Save changes", [] {}));
        row->addWidget(new FormSubmitButton("Save changes", {}));
        row->addWidget(new FormSubmitButton(
            "Save changes", [] {}, true));
        grid->addLayout(row, 4, 0, 1, 5);
        s->show();
        hovered->setHovered(true);
        settle(600);
        save(s.get(), "buttons");
    }

    void formControls()
    {
        std::unique_ptr<QWidget> s(sheet(560, 640));
        auto *layout = new QVBoxLayout(s.get());
        layout->addWidget(new FormFieldLabel("Display name"));
        layout->addWidget(new FormTextField("Your name"));
        layout->addWidget(new FormFieldLabel("Bio"));
        auto *bio = new FormTextField(
            "Tell people about yourself", 4,
            [](const QString &t) -> std::optional<QString> {
                if (t.size() < 5)
                    return QStringLiteral("Bio is too short");
                return std::nullopt;
            },
            FormTextField::Capitalization::None, 200);
        bio->setText("Hi");
        bio->validate();
        layout->addWidget(bio);
        layout->addWidget(new OptionSelectField(
            "Gender", "Other", {"Male", "Female", "Other"}, [](const QString &) {}));
        layout->addWidget(new SectionCaption("Account settings"));
        auto *tabs = new QHBoxLayout;
        tabs->addWidget(new LanguageTabSwitch(0, [](int) {}));
        tabs->addSpacing(30);
        tabs->addWidget(new LanguageTabSwitch(1, [](int) {}));
        tabs->addStretch();
        layout->addLayout(tabs);
        layout->addWidget(new SectionCounter(
            {"Introduction", "Eligibility", "Using the service and other long section names"}, 2));
        auto *search = new DocumentSearchField("Search in document");
        layout->addWidget(search);
        auto *focused = new DocumentSearchField("Search in document");
        focused->setText("privacy");
        layout->addWidget(focused);
        layout->addStretch();
        s->show();
        focused->setFocus();
        save(s.get(), "form_controls");
    }

    void optionSheet()
    {
        std::unique_ptr<QWidget> s(sheet(600, 420));
        auto *layout = new QVBoxLayout(s.get());
        auto *field = new OptionSelectField("Gender", "Other",
            {"Male", "Female", "Other", "Prefer not to say"}, [](const QString &) {});
        layout->addWidget(field);
        layout->addStretch();
        s->show();
        field->openSheet();
        save(s.get(), "option_sheet");
    }

    void decorationsAndPlaceholders()
    {
        std::unique_ptr<QWidget> s(sheet(700, 300));
        auto *grid = new QGridLayout(s.get());
        grid->addWidget(caption("cardDecoration"), 0, 0);
        grid->addWidget(new DecorationSample(cardDecoration()), 1, 0);
        grid->addWidget(caption("panelDecoration"), 0, 1);
        grid->addWidget(new DecorationSample(panelDecoration()), 1, 1);
        grid->addWidget(caption("darkPanelDecoration"), 0, 2);
        grid->addWidget(new DecorationSample(darkPanelDecoration()), 1, 2);
        auto *row = new QHBoxLayout;
        row->addWidget(new SkeletonBox(120, 60, 8));
        row->addWidget(new PulsingDot);
        auto *shimmer
            = new ShimmerEffect(nullptr, QColor(0x14, 0x14, 0x18), QColor(0x22, 0x22, 0x2A), 8);
        shimmer->setFixedSize(160, 60);
        row->addWidget(shimmer);
        row->addWidget(new LoadingSpinner(28, QColor(0x8B, 0x5C, 0xF6), 2));
        auto *known = new LoadingSpinner(40, QColor(0x63, 0x66, 0xF1), 3);
        known->setValue(0.65);
        row->addWidget(known);
        row->addWidget(new MonogramSample);
        grid->addLayout(row, 2, 0, 1, 3);
        s->show();
        settle(700);
        save(s.get(), "decorations_placeholders");
    }

    void images()
    {
        std::unique_ptr<QWidget> s(sheet(980, 560));
        auto *grid = new QGridLayout(s.get());
        RoundedNetworkImage::Options o;
        o.width = 120.0;
        o.height = 180.0;
        o.radius = 8;
        auto *loaded = new RoundedNetworkImage(poster(3), o);
        auto *broken = new RoundedNetworkImage("null", o);
        auto *missing
            = new RoundedNetworkImage("https://api.navro.test/public/upload/poster/none.jpg", o);
        o.shimmer = true;
        navro::test::standIn().setFault("/public/upload/poster/poster_9.jpg", "delay=8000");
        auto *shimmer = new RoundedNetworkImage(poster(9), o);
        grid->addWidget(caption("loaded"), 0, 0);
        grid->addWidget(loaded, 1, 0);
        grid->addWidget(caption("empty / null URL"), 0, 1);
        grid->addWidget(broken, 1, 1);
        grid->addWidget(caption("unreachable"), 0, 2);
        grid->addWidget(missing, 1, 2);
        grid->addWidget(caption("loading (shimmer)"), 0, 3);
        grid->addWidget(shimmer, 1, 3);

        ResolvedImage::Options ro;
        ro.width = 160.0;
        ro.height = 120.0;
        ro.radius = 12;
        ro.kind = "post";
        grid->addWidget(caption("ResolvedImage fallback 120 / 50 high"), 0, 4);
        grid->addWidget(new ResolvedImage("null", ro), 1, 4);
        ro.height = 50.0;
        grid->addWidget(new ResolvedImage("", ro), 2, 4);

        auto *avatars = new QHBoxLayout;
        UserAvatar::Options a;
        a.name = "Alice";
        a.size = 56;
        a.online = true;
        a.showStatus = true;
        avatars->addWidget(new UserAvatar(a));
        a.name = "bob";
        a.online = false;
        a.borderWidth = 2;
        a.ringColour = QColor(0x8B, 0x5C, 0xF6);
        avatars->addWidget(new UserAvatar(a));
        a.name = "";
        a.size = 32;
        a.showStatus = false;
        avatars->addWidget(new UserAvatar(a));
        a.name = "Carol";
        a.size = 72;
        a.avatar = poster(5);
        a.online = true;
        a.showStatus = true;
        a.borderWidth = 0;
        a.ringColour.reset();
        avatars->addWidget(new UserAvatar(a));
        avatars->addStretch();
        grid->addWidget(caption("UserAvatar: online, offline+ring, no name, remote"), 3, 0, 1, 4);
        grid->addLayout(avatars, 4, 0, 1, 4);
        s->show();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return loaded->state() == RoundedNetworkImage::State::Loaded
                    && missing->state() == RoundedNetworkImage::State::Failed;
            },
            10000));
        QTest::qWait(300);
        settle(400);
        save(s.get(), "images");
    }

    void cards()
    {
        QCOMPARE(SpringCard::rankText(7), QStringLiteral("07"));
        QCOMPARE(SpringCard::rankText(12), QStringLiteral("12"));
        QCOMPARE(SpringCard::posterHeightFor(std::nullopt, 200, 300.0), 230.0);
        QCOMPARE(SpringCard::posterHeightFor(160.0, 500, 300.0), 240.0);
        QCOMPARE(SpringCard::posterHeightFor(std::nullopt, 200, std::nullopt), 300.0);

        std::unique_ptr<QWidget> s(sheet(780, 380));
        auto *row = new QHBoxLayout(s.get());
        SpringCard::Options c;
        c.width = 160.0;
        c.title = "The Quiet Lantern";
        c.subtitle = "Drama";
        c.rating = 8.4;
        c.rank = 7;
        c.imageUrl = poster(1);
        auto *rest = new SpringCard(c);
        c.title = "A much longer title that has to wrap onto a second line and then stop";
        c.rank = 12;
        c.imageUrl = poster(2);
        auto *hovered = new SpringCard(c);
        c.rating = 0;
        c.rank.reset();
        c.title = "No rating";
        c.imageUrl = "null";
        auto *noRating = new SpringCard(c);
        QVERIFY(!noRating->showsRatingChip());
        c.imageUrl = poster(4);
        c.title = "Reduced motion hover";
        auto *reduced = new SpringCard(c);
        row->addWidget(rest);
        row->addWidget(hovered);
        row->addWidget(noRating);
        row->addWidget(reduced);
        s->show();
        QVERIFY(QTest::qWaitFor(
            [&] { return rest->image()->state() == RoundedNetworkImage::State::Loaded; }, 10000));
        QTest::qWait(200);
        hovered->setHovered(true);
        settle(90); // mid-spring: overshooting scale
        MotionSettings::instance().setAnimationsEnabled(false);
        reduced->setHovered(true);
        QCOMPARE(reduced->hoverValue(), 1.0);
        MotionSettings::instance().setAnimationsEnabled(true);
        save(s.get(), "spring_cards");
    }

    void springHoverStates()
    {
        std::unique_ptr<QWidget> s(sheet(420, 120));
        auto *row = new QHBoxLayout(s.get());
        auto make = [](const QString &t) {
            auto *l = new QLabel(t);
            l->setAlignment(Qt::AlignCenter);
            l->setFixedSize(110, 44);
            l->setStyleSheet("color: white;");
            return l;
        };
        auto *rest = new SpringHover(make("rest"), [] {});
        auto *hover = new SpringHover(make("hover"), [] {});
        auto *press = new SpringHover(make("pressed"), [] {});
        row->addWidget(rest);
        row->addWidget(hover);
        row->addWidget(press);
        s->show();
        hover->setHovered(true);
        press->setHovered(true);
        press->setPressed(true);
        settle(800);
        save(s.get(), "spring_hover");
    }

    void imageViewer()
    {
        ImageViewer viewer(poster(6), "post_image_1");
        viewer.resize(800, 500);
        viewer.show();
        QVERIFY(QTest::qWaitFor([&] { return viewer.isLoaded(); }, 10000));
        save(&viewer, "image_viewer");
        viewer.rememberTap(QPointF(300, 200));
        viewer.toggleZoom();
        QCOMPARE(viewer.transform().map(QPointF(300, 200)), QPointF(300, 200));
        QCOMPARE(viewer.transform().m11(), 2.0);
        save(&viewer, "image_viewer_zoomed");
        viewer.setZoom(3.3, QPointF(100, 100));
        viewer.toggleZoom();
        QVERIFY(viewer.transform().isIdentity());

        ImageViewer failed("https://api.navro.test/public/upload/poster/none.jpg", "x");
        failed.resize(600, 400);
        failed.show();
        QVERIFY(QTest::qWaitFor([&] { return failed.hasFailed(); }, 10000));
        save(&failed, "image_viewer_failed");
    }

    void transitions()
    {
        QWidget window;
        window.resize(900, 520);
        auto *nav = new Navigator(&window);
        nav->resize(900, 520);
        window.show();
        auto page = [](const QString &text, const QColor &colour, std::optional<int> heroId) {
            return [=](QWidget *parent) -> QWidget * {
                auto *w = new QWidget(parent);
                w->setAutoFillBackground(true);
                QPalette pal = w->palette();
                pal.setColor(QPalette::Window, colour);
                w->setPalette(pal);
                auto *l = new QVBoxLayout(w);
                auto *label = new QLabel(text);
                label->setStyleSheet("color: white; font-size: 24px;");
                l->addWidget(label);
                if (heroId) {
                    auto *box = new QLabel("poster");
                    box->setStyleSheet("background: #8B5CF6; color: white;");
                    box->setFixedSize(text == "Home" ? 100 : 240, text == "Home" ? 150 : 360);
                    l->addWidget(new PosterHero(*heroId, box));
                }
                l->addStretch();
                return w;
            };
        };
        nav->push(new Route(page("Home", QColor(20, 20, 26), 5)));
        nav->push(WindowsPageRoute::create(page("Details", QColor(30, 24, 48), 5)));
        settle(40);
        save(&window, "route_push_midway");
        settle(300);
        nav->maybePop();
        settle(130);
        save(&window, "route_pop_midway");
        settle(300);

        AnimatedPageStack stack;
        stack.resize(700, 400);
        QList<QWidget *> pages;
        const QColor colours[]
            = {QColor(30, 30, 40), QColor(60, 30, 90), QColor(20, 60, 60), QColor(80, 40, 20)};
        for (int i = 0; i < 4; ++i) {
            auto *p = new QLabel(QStringLiteral("Section %1").arg(i));
            p->setAlignment(Qt::AlignCenter);
            p->setAutoFillBackground(true);
            p->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 28px;")
                                 .arg(colours[i].name()));
            pages << p;
        }
        stack.setPages(pages);
        stack.show();
        stack.goTo(2);
        settle(16);
        save(&stack, "page_stack_start");
        settle(80);
        save(&stack, "page_stack_midway");
        settle(200);
        save(&stack, "page_stack_settled");
    }
};

QTEST_MAIN(UiGalleryTest)
#include "test_ui_gallery.moc"
