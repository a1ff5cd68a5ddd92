// The kit gallery: every widget of the UI kit in its main states. Each page checks what it shows
// (the widgets present, their texts, sizes and states) and saves a PNG under
// $NAVRO_TEST_OUTPUT/ui/ for review by eye.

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
#include "app/ui/online_status_dot.h"
#include "app/ui/option_select_field.h"
#include "app/ui/option_sheet_row.h"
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
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_pill_button.h"
#include "app/ui/title_bar_button.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toolbar_icon_button.h"
#include "app/ui/tooltip_icon_button.h"
#include "app/ui/user_avatar.h"
#include "app/ui/window_buttons_overlap.h"
#include "app/ui/window_title_bar.h"
#include "app/ui/windows_page_route.h"
#include "tests/support/stand_in_service.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

using namespace navro::ui;

namespace {

// Gives the folder for the gallery's pictures, reading the environment on each call. mkpath makes
// missing parent folders and is content with one that exists already. Its result is not looked at,
// so a folder that cannot be made shows up later, as a failed write in save().
QString outputDir()
{
    // The temporary directory steps in when the variable is unset; a variable set to an empty text
    // counts as set.
    const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath()) + "/ui";
    QDir().mkpath(dir);
    return dir;
}

// A dark sheet holding the widgets of one gallery page.
QWidget *sheet(int w, int h)
{
    // No parent, so the caller owns the sheet. The tests hold it in a unique_ptr, and deleting it
    // also deletes the widgets that its layout has made its children.
    auto *s = new QWidget;
    s->setAutoFillBackground(true);
    QPalette pal = s->palette();
    pal.setColor(QPalette::Window, style::windowBackground);
    pal.setColor(QPalette::WindowText, style::primaryText);
    s->setPalette(pal);
    s->resize(w, h);
    return s;
}

// A small label naming the sample next to it. It has no parent until a layout on the sheet takes
// it in.
QLabel *caption(const QString &text)
{
    auto *l = new QLabel(text);
    l->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px;").arg(style::css(style::white(120))));
    return l;
}

// Steps the animation clock by ms, then runs the pending Qt events, so repaints and layout
// requests caused by the step are dealt with before the next check. The time is animation time,
// not a pause: work that needs real time, such as loading a picture, is awaited with qWaitFor
// instead.
void settle(int ms = 400)
{
    AnimationDriver::instance().advance(ms);
    QCoreApplication::processEvents();
}

// Writes the widget to a PNG. The clock moves 50 ms further first, so a picture shows a slightly
// later moment than the checks before it, and a step ahead of a "midway" picture has to leave room
// for that. A failed QVERIFY2 returns from this helper alone: the test is marked as failed, but
// the slot that called save() carries on.
void save(QWidget *w, const QString &name)
{
    settle(50);
    const QString path = outputDir() + "/" + name + ".png";
    QVERIFY2(w->grab().save(path), qPrintable(path));
}

// Builds the address of poster n: 3 gives a file named poster_3.jpg. images() sets a delay for
// poster 9 by path, so the path written there has to match the one built here.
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
        // The box is smaller than the 200 by 120 widget, leaving 30 px at the left, right and
        // bottom and 20 px at the top, because a shadow is drawn outside the box and the widget's
        // edge would cut it off.
        m_d.paint(p, QRectF(30, 20, 140, 70));
    }

private:
    BoxDecoration m_d;
};

// Shows the monogram on the brand colour. decorationsAndPlaceholders() reads single pixels back
// from this widget, so a change of background here changes what that test finds.
class MonogramSample : public QWidget
{
public:
    MonogramSample() { setFixedSize(160, 90); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The background goes down first; filled after the mark, it would cover it.
        p.fillRect(rect(), style::brandViolet);
        LogoMonogramPainter::paint(p, size());
    }
};

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, with initTestCase()
// ahead of them and a slot ending in _data supplying rows to the test of that name. The tests
// share the registry, the image store, the test service and the animation clock, so one that
// changes a shared setting has to put it back, as cards() does with the animations switch.
class UiGalleryTest : public QObject
{
    Q_OBJECT
private:
    // Holds the preferences file and the image store, and is removed with its contents on
    // destruction. Members are destroyed in reverse order, so the registry below goes while the
    // directory still exists.
    QTemporaryDir m_dir;
    // A member rather than a local of initTestCase(), since setRegistry() receives its address and
    // the tests run after that function has returned.
    navro::platform::PluginRegistry m_registry;

private slots:
    // Prepares the shared surroundings once, before the first test. All of it has to be in place
    // before a widget is built: the tests set none of it up for themselves.
    void initTestCase()
    {
        m_registry.setPreferences(navro::platform::Preferences::open(m_dir.filePath("p.json")));
        navro::platform::setRegistry(&m_registry);
        navro::test::standIn();
        // The store is kept in this run's own directory, so a picture saved by an earlier run
        // cannot make a load succeed here.
        navro::cache::ImageDiskStore::setInstance(
            std::make_unique<navro::cache::ImageDiskStore>(m_dir.filePath("support")));
        // From here the tests move the animation clock themselves, through settle(). That is what
        // lets them check a half-finished animation without depending on the speed of the machine.
        AnimationDriver::instance().setManualClock(true);
    }

    // Builds five banners, one for each of the four kinds and one without a title, and checks them
    // by their position in the list.
    void toasts()
    {
        std::unique_ptr<QWidget> s(sheet(420, 470));
        auto *layout = new QVBoxLayout(s.get());
        // The order matters, as the checks below use indexes: 0 is success, 1 is error with the
        // long message, 2 is warning and 3 is info with its own title. The plain banner added
        // after the loop is 4.
        const NotificationType kinds[] = {NotificationType::success, NotificationType::error,
            NotificationType::warning, NotificationType::info};
        QList<ToastBanner *> banners;
        int i = 0;
        for (NotificationType kind : kinds) {
            std::optional<QString> title = defaultToastTitle(kind);
            // One banner gets a title of its own in place of the default for its kind, so both
            // sources of a title are covered.
            if (kind == NotificationType::info)
                title = QStringLiteral("Share");
            // Index 1 takes the long text that must wrap. Odd indexes use the first character and
            // even ones the second, so both appear in the picture.
            auto *banner = new ToastBanner(i == 1
                    ? QStringLiteral("We could not load this title. The service took too long "
                                     "to answer, so please try again in a little while.")
                    : QStringLiteral("Link copied to clipboard"),
                kind, title, 3000,
                i % 2 ? NotificationCharacter::first : NotificationCharacter::second, nullptr);
            // Passing null removes and deletes an effect already set on the widget, so the banner
            // is drawn in the picture without one.
            banner->setGraphicsEffect(nullptr);
            layout->addWidget(banner, 0, Qt::AlignHCenter);
            banners << banner;
            ++i;
        }
        auto *plain = new ToastBanner("Message without a title", NotificationType::info,
            std::nullopt, 3000, NotificationCharacter::first, nullptr);
        plain->setGraphicsEffect(nullptr);
        layout->addWidget(plain, 0, Qt::AlignHCenter);
        banners << plain;
        s->show();
        // Half of the 3000 ms given to the banners. The bars must be strictly between 0 and 1
        // below, so a step near 0 or near 3000 would break that check; the extra 50 ms in save()
        // still leaves them running.
        settle(1500); // the time bars run down a little
        QVERIFY(banners.at(0)->title() == defaultToastTitle(NotificationType::success));
        QVERIFY(banners.at(1)->kind() == NotificationType::error);
        QCOMPARE(banners.at(3)->title().value_or(QString()), QStringLiteral("Share"));
        QVERIFY(!banners.at(4)->title());
        QCOMPARE(banners.at(4)->message(), QStringLiteral("Message without a title"));
        // The long message wraps: its banner is taller than a one-line one, no wider.
        QVERIFY(banners.at(1)->height() > banners.at(0)->height());
        for (ToastBanner *banner : std::as_const(banners)) {
            QVERIFY(banner->isVisible());
            // All the banners must share one width although their texts differ in length; a longer
            // text may add height only.
            QCOMPARE(banner->width(), banners.at(0)->width());
            QVERIFY2(banner->timeBarValue() > 0.0 && banner->timeBarValue() < 1.0,
                qPrintable(banner->message()));
        }
        save(s.get(), "toasts");
    }

    // Shows three bars: one at rest, one with its close button hovered and one with its maximise
    // button hovered. Hover is set directly on the buttons, without a mouse, which is how two of
    // them can be hovered at the same time.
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
        for (WindowTitleBar *bar : {a, b, c}) {
            QCOMPARE(bar->height(), style::titleBarHeight);
            QVERIFY(bar->closeButton()->isCloseButton());
            // No bar has its minimise button hovered, so this holds for all three and shows that
            // hovering one button leaves its neighbour alone.
            QVERIFY(!bar->minimizeButton()->isHovered());
            for (TitleBarButton *button :
                {bar->minimizeButton(), bar->maximizeButton(), bar->closeButton()})
                QCOMPARE(button->size(), QSize(46, 32));
        }
        QVERIFY(!a->closeButton()->isHovered() && !a->maximizeButton()->isHovered());
        QVERIFY(b->closeButton()->isHovered() && !b->maximizeButton()->isHovered());
        QVERIFY(c->maximizeButton()->isHovered() && !c->closeButton()->isHovered());
        save(s.get(), "title_bar");
    }

    // Compares three panels that differ in what they are given: the error view takes just an
    // action and uses the default texts, the filter view takes its own title but a ready-made hint
    // and button label, and the plain panel has a title alone.
    void statusPanels()
    {
        std::unique_ptr<QWidget> s(sheet(1300, 420));
        auto *layout = new QHBoxLayout(s.get());
        auto *error = new ErrorStateView([] {});
        auto *empty = new EmptyFilterView(
            QStringLiteral("search"), [] {}, "No titles match");
        auto *plain = new StatusMessagePanel(QStringLiteral("movie"), "Nothing here yet");
        layout->addWidget(error);
        layout->addWidget(empty);
        layout->addWidget(plain);
        s->show();
        QVERIFY(error->icon() == QStringLiteral("cloud_off"));
        QCOMPARE(error->title(), StatusMessagePanel::defaultErrorTitle);
        QCOMPARE(error->message(), StatusMessagePanel::defaultErrorMessage);
        QVERIFY(error->actionButton() && error->actionButton()->isVisible());
        QCOMPARE(error->actionButton()->label(), QStringLiteral("Try Again"));
        QCOMPARE(empty->title(), QStringLiteral("No titles match"));
        QCOMPARE(empty->message(), QStringLiteral("Try another filter, or clear the search."));
        QCOMPARE(empty->actionButton()->label(), QStringLiteral("Reset Filters"));
        QCOMPARE(plain->title(), QStringLiteral("Nothing here yet"));
        QVERIFY(plain->message().isEmpty());
        // A panel without an action may have no button at all or keep a hidden one; both are
        // accepted.
        QVERIFY(!plain->actionButton() || !plain->actionButton()->isVisible());
        save(s.get(), "status_panels");
    }

    // Puts the kit's buttons side by side and checks their fixed sizes, labels and states. The
    // actions do nothing, because no button is clicked here; for the submit button it still
    // matters whether an action is present.
    void buttons()
    {
        std::unique_ptr<QWidget> s(sheet(760, 260));
        auto *grid = new QGridLayout(s.get());
        auto *back = new PageBackButton;
        auto *loadMore = new TextPillButton("Load more", [] {});
        auto *openInBrowser = new TextPillButton(
            "Open in browser", [] {}, QStringLiteral("play_arrow"));
        grid->addWidget(caption("PageBackButton"), 0, 0);
        grid->addWidget(back, 1, 0);
        grid->addWidget(caption("TextPillButton"), 0, 1);
        grid->addWidget(loadMore, 1, 1);
        grid->addWidget(openInBrowser, 2, 1);
        grid->addWidget(caption("PrimaryActionButton rest / hover"), 0, 2);
        grid->addWidget(new PrimaryActionButton("Try Again", [] {}), 1, 2);
        auto *hovered = new PrimaryActionButton("Try Again", [] {});
        grid->addWidget(hovered, 2, 2);
        auto *toolbar = new ToolbarIconButton(QStringLiteral("search"), "Search", [] {});
        auto *tooltipOn = new TooltipIconButton(QStringLiteral("search"), "Find", true, [] {});
        auto *tooltipOff = new TooltipIconButton(QStringLiteral("search"), "Find", false, [] {});
        grid->addWidget(caption("ToolbarIconButton"), 0, 3);
        grid->addWidget(toolbar, 1, 3);
        grid->addWidget(caption("TooltipIconButton on / off"), 0, 4);
        grid->addWidget(tooltipOn, 1, 4);
        grid->addWidget(tooltipOff, 2, 4);
        grid->addWidget(caption("FormSubmitButton: ready, disabled, busy"), 3, 0, 1, 5);
        auto *row = new QHBoxLayout;
        auto *ready = new FormSubmitButton("Save changes", [] {});
        // An empty function in place of an action is what makes this button disabled. The busy one
        // below has an action and is inactive because of its third argument, so the two reach the
        // same isActive() result for different reasons and isBusy() tells them apart.
        auto *disabled = new FormSubmitButton("Save changes", {});
        auto *busy = new FormSubmitButton(
            "Save changes", [] {}, true);
        row->addWidget(ready);
        row->addWidget(disabled);
        row->addWidget(busy);
        grid->addLayout(row, 4, 0, 1, 5);
        s->show();
        // The hover is followed by 600 ms of animation time, since currentScale() is checked to be
        // above 1 and the scale is animated.
        hovered->setHovered(true);
        settle(600);
        QCOMPARE(back->size(), QSize(40, 40));
        QCOMPARE(loadMore->label(), QStringLiteral("Load more"));
        QCOMPARE(loadMore->height(), 40);
        QCOMPARE(openInBrowser->height(), 40);
        // The icon takes room before the label.
        QVERIFY(openInBrowser->sizeHint().width() > loadMore->sizeHint().width());
        QCOMPARE(hovered->label(), QStringLiteral("Try Again"));
        QVERIFY(hovered->isHovered());
        QVERIFY(hovered->currentScale() > 1.0);
        QCOMPARE(toolbar->size(), QSize(36, 36));
        QCOMPARE(tooltipOn->size(), QSize(30, 30));
        QVERIFY(tooltipOn->isActive());
        QVERIFY(!tooltipOff->isActive());
        QVERIFY(ready->isActive() && !ready->isBusy());
        QVERIFY(!disabled->isActive() && !disabled->isBusy());
        QVERIFY(!busy->isActive() && busy->isBusy());
        QCOMPARE(busy->label(), QStringLiteral("Save changes"));
        save(s.get(), "buttons");
    }

    // Fills a page with the form widgets, puts some of them in a particular state, such as a
    // failed validation or typed text, and reads the states back once the page has been shown.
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
                // Fewer than 5 characters is an error and no value means the text is accepted.
                // "Hi" has 2 and fails; a text of exactly 5 would pass.
                if (t.size() < 5)
                    return QStringLiteral("Bio is too short");
                return std::nullopt;
            },
            FormTextField::Capitalization::None, 200);
        bio->setText("Hi");
        // Runs the validator directly, as nothing in this test submits the form. The error text
        // checked below comes from this call.
        bio->validate();
        layout->addWidget(bio);
        auto *gender = new OptionSelectField(
            "Gender", "Other", {"Male", "Female", "Other"}, [](const QString &) {});
        layout->addWidget(gender);
        auto *sectionCaption = new SectionCaption("Account settings");
        layout->addWidget(sectionCaption);
        auto *tabs = new QHBoxLayout;
        auto *english = new LanguageTabSwitch(0, [](int) {});
        auto *sinhala = new LanguageTabSwitch(1, [](int) {});
        tabs->addWidget(english);
        tabs->addSpacing(30);
        tabs->addWidget(sinhala);
        tabs->addStretch();
        layout->addLayout(tabs);
        // The index counts from 0, so 2 is the last of the three sections. The check below builds
        // its expected text with the same counterText(2, 3) helper and so does not pin down the
        // wording.
        auto *counter = new SectionCounter(
            {"Introduction", "Eligibility", "Using the service and other long section names"}, 2);
        layout->addWidget(counter);
        auto *search = new DocumentSearchField("Search in document");
        layout->addWidget(search);
        auto *focused = new DocumentSearchField("Search in document");
        focused->setText("privacy");
        layout->addWidget(focused);
        layout->addStretch();
        s->show();
        // Focus is requested after the sheet is shown, so that the picture can include the focused
        // look of the field. The checks below read the texts and not the focus.
        focused->setFocus();
        settle();
        QCOMPARE(bio->errorText().value_or(QString()), QStringLiteral("Bio is too short"));
        QVERIFY(bio->textEdit());
        QCOMPARE(gender->value(), QStringLiteral("Other"));
        QVERIFY(!gender->openedSheet());
        QCOMPARE(sectionCaption->text(), QStringLiteral("ACCOUNT SETTINGS"));
        QCOMPARE(english->selected(), 0);
        QCOMPARE(sinhala->selected(), 1);
        // The two switches are built with different tabs selected, and the underline must be 22
        // wide under the selected tab and 0 under the other. A comparison with 0.0 has no
        // tolerance, as Qt scales it by the smaller of the two values, so the width has to be
        // exactly zero.
        QCOMPARE(english->underlineWidth(0), 22.0);
        QCOMPARE(english->underlineWidth(1), 0.0);
        QCOMPARE(sinhala->underlineWidth(1), 22.0);
        QCOMPARE(counter->counterText(), SectionCounter::counterText(2, 3));
        QCOMPARE(focused->text(), QStringLiteral("privacy"));
        QVERIFY(search->text().isEmpty());
        save(s.get(), "form_controls");
    }

    // Opens the list of options from its field and checks that the sheet marks the current value,
    // and just that one.
    void optionSheet()
    {
        std::unique_ptr<QWidget> s(sheet(600, 420));
        auto *layout = new QVBoxLayout(s.get());
        auto *field = new OptionSelectField("Gender", "Other",
            {"Male", "Female", "Other", "Prefer not to say"}, [](const QString &) {});
        layout->addWidget(field);
        layout->addStretch();
        s->show();
        // From here on this local name hides the sheet() helper used at the top of the test.
        QWidget *sheet = field->openSheet();
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(field->openedSheet(), sheet);
        const QList<OptionSheetRow *> rows = sheet->findChildren<OptionSheetRow *>();
        QCOMPARE(rows.size(), 4);
        // The selected rows are counted rather than searched for, so a second marked row fails the
        // test as surely as a missing one. With "Other" as the value, one row of the four may be
        // marked.
        const auto selected = std::count_if(
            rows.begin(), rows.end(), [](const OptionSheetRow *row) { return row->isSelected(); });
        QCOMPARE(int(selected), 1);
        save(s.get(), "option_sheet");
    }

    // Shows the box decorations and the loading placeholders together, then checks the
    // decorations' values and the monogram's pixels.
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
        auto *skeleton = new SkeletonBox(120, 60, 8);
        row->addWidget(skeleton);
        row->addWidget(new PulsingDot);
        auto *shimmer = new ShimmerEffect(nullptr, style::shimmerBase, style::shimmerHighlight, 8);
        shimmer->setFixedSize(160, 60);
        row->addWidget(shimmer);
        auto *spinning = new LoadingSpinner(28, style::accent, 2);
        row->addWidget(spinning);
        auto *known = new LoadingSpinner(40, style::viewerSpinner, 3);
        // Giving a value turns this spinner into one that shows known progress. The one before it
        // gets none, and its value() has to stay empty.
        known->setValue(0.65);
        row->addWidget(known);
        auto *monogram = new MonogramSample;
        row->addWidget(monogram);
        grid->addLayout(row, 2, 0, 1, 3);
        s->show();
        settle(700);
        QCOMPARE(cardDecoration().fill, style::cardFill);
        QCOMPARE(cardDecoration().radius, double(style::radiusCard));
        // An alpha of 0 means that the card casts no visible shadow. The two panels are compared
        // with each other below.
        QCOMPARE(cardDecoration().shadow.alpha(), 0);
        QCOMPARE(panelDecoration().fill, style::panelFill);
        QCOMPARE(panelDecoration().radius, double(style::radiusPanel));
        QCOMPARE(darkPanelDecoration().fill, style::darkPanelFill);
        QCOMPARE(darkPanelDecoration().radius, double(style::radiusDarkPanel));
        // Each shadow is deeper than the last.
        QVERIFY(darkPanelDecoration().shadow.alpha() > panelDecoration().shadow.alpha());
        QVERIFY(panelDecoration().shadowMargins().bottom() > 0);
        QCOMPARE(skeleton->size(), QSize(120, 60));
        QVERIFY(skeleton->currentOpacity() > 0.0);
        QVERIFY(!spinning->value());
        QCOMPARE(known->value().value_or(-1.0), 0.65);
        // The mark: white in the N's left stem, the violet between its stems below the diagonal.
        const QImage mark = monogram->grab().toImage();
        const QRectF square = LogoMonogramPainter::monogramSquare(monogram->size());
        // Takes a position as fractions of the monogram's square, so (0.25, 0.5) is a quarter of
        // the way across and halfway down, whatever size the square has.
        auto at = [&](double x, double y) {
            return mark.pixelColor(
                QPointF(square.left() + x * square.width(), square.top() + y * square.height())
                    .toPoint());
        };
        // The comparison is exact, so the chosen points have to lie well inside an area of one
        // colour; at an antialiased edge the colours would be mixed.
        QCOMPARE(at(0.25, 0.5), QColor(Qt::white));
        QCOMPARE(at(0.5, 0.8), style::brandViolet);
        save(s.get(), "decorations_placeholders");
    }

    // Brings remote pictures to their different ends, loaded, failed and still loading, beside the
    // fallbacks and avatars. One options object is edited between constructions, so the order of
    // the lines decides what each widget is given.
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
        // Set after the first three pictures are built, so that this option goes to the delayed
        // one alone.
        o.shimmer = true;
        // The delay must be set before the widget is created, or its request could be answered at
        // once and there would be no loading state to show.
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
        a.ringColour = style::accent;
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
        // The options still carry the ring given to the second avatar, so it is cleared along with
        // the border for this one.
        a.ringColour.reset();
        auto *remote = new UserAvatar(a);
        avatars->addWidget(remote);
        avatars->addStretch();
        grid->addWidget(caption("UserAvatar: online, offline+ring, no name, remote"), 3, 0, 1, 4);
        grid->addLayout(avatars, 4, 0, 1, 4);
        s->show();
        // Checked before the wait, whose condition reads its state through this pointer.
        RoundedNetworkImage *remoteAvatar = remote->networkImage();
        QVERIFY(remoteAvatar);
        // Runs the event loop in real time, which the replies need to arrive. The delayed picture
        // is left out of the condition. The limit of 10000 ms is longer than that picture's 8000
        // ms delay, so the loading check further down relies on the other three finishing well
        // before the limit.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return loaded->state() == RoundedNetworkImage::State::Loaded
                    && missing->state() == RoundedNetworkImage::State::Failed
                    && remoteAvatar->state() == RoundedNetworkImage::State::Loaded;
            },
            10000));
        // The animation clock is moved by settle() and not by the wait above, so this step lets
        // animations started by an arriving picture run on before the page is saved.
        settle(400);
        QVERIFY(broken->state() == RoundedNetworkImage::State::Failed);
        QVERIFY(shimmer->state() == RoundedNetworkImage::State::Loading);
        // Children are found in the order they were added to the row: 0 is Alice, 1 is bob, 2 is
        // the one without a name and 3 is Carol with the remote picture. Adding an avatar in
        // between shifts the indexes used below.
        const QList<UserAvatar *> people = s->findChildren<UserAvatar *>();
        QCOMPARE(people.size(), 4);
        QVERIFY(people.at(0)->statusDot() && people.at(0)->statusDot()->isVisible());
        QVERIFY(!people.at(2)->statusDot() || !people.at(2)->statusDot()->isVisible());
        QVERIFY(people.at(3)->imageUrl().has_value());
        QVERIFY(!people.at(0)->imageUrl().has_value());
        save(s.get(), "images");
    }

    // Checks the card's helper functions first, then shows four cards: at rest, hovered, without a
    // rating, and hovered with animations switched off.
    void cards()
    {
        QCOMPARE(SpringCard::rankText(7), QStringLiteral("07"));
        QCOMPARE(SpringCard::rankText(12), QStringLiteral("12"));
        // Two results are a width times 1.5: 160 gives 240, with the 500 and 300 beside it
        // ignored, and 200 gives 300 when nothing else is set. With no first value but a height of
        // 300, the result is 230, which is 70 below that height.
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
        // A rating of 0 means no rating, so the card leaves out the rating chip. The
        // reduced-motion card built next reuses these options and therefore has no rating or rank
        // either.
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
        // Every card's picture has arrived, or failed for the card without one.
        const QList<SpringCard *> cards = {rest, hovered, noRating, reduced};
        // Any state other than loading ends the wait, so a failed picture does not hold it up for
        // the full 10 seconds. Which card loaded and which failed is checked separately
        // afterwards.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::none_of(cards.begin(), cards.end(), [](SpringCard *card) {
                    return card->image()->state() == RoundedNetworkImage::State::Loading;
                });
            },
            10000));
        for (SpringCard *card : {rest, hovered, reduced})
            QCOMPARE(card->image()->state(), RoundedNetworkImage::State::Loaded);
        QCOMPARE(noRating->image()->state(), RoundedNetworkImage::State::Failed);
        hovered->setHovered(true);
        // save() adds 50 ms to these 90, so the picture catches the spring 140 ms after the hover
        // began. A long step here would let it come to rest and the overshoot would be missing
        // from the picture.
        settle(90); // mid-spring: overshooting scale
        // Switched off just while the last card is hovered: its hover value must then be 1.0 at
        // once, with no step of the clock in between.
        MotionSettings::instance().setAnimationsEnabled(false);
        reduced->setHovered(true);
        QCOMPARE(reduced->hoverValue(), 1.0);
        // The setting is shared by the whole program. Left off, it would reach the tests that
        // follow, and transitions() needs animations to find a route halfway.
        MotionSettings::instance().setAnimationsEnabled(true);
        save(s.get(), "spring_cards");
    }

    // Compares the scale of the same label in three states after 800 ms of animation time: exactly
    // 1 at rest, larger when hovered and smaller when pressed.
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
        // Pressed on top of hovered, as with a real mouse. The press has to win, since the scale
        // must end below 1 although hovering alone raises it above 1.
        press->setPressed(true);
        settle(800);
        QVERIFY(!rest->isHovered());
        QCOMPARE(rest->currentScale(), 1.0);
        QVERIFY(hover->isHovered());
        QVERIFY(hover->currentScale() > 1.0);
        QVERIFY(press->currentScale() < 1.0);
        save(s.get(), "spring_hover");
    }

    // Follows the viewer through loading, zooming in at a tapped point, zooming back out, and a
    // picture that cannot be loaded.
    void imageViewer()
    {
        ImageViewer viewer(poster(6), "post_image_1");
        viewer.resize(800, 500);
        viewer.show();
        QVERIFY(QTest::qWaitFor([&] { return viewer.isLoaded(); }, 10000));
        save(&viewer, "image_viewer");
        // The zoom keeps the remembered point in place. At a scale of 2 around (300, 200) the
        // shift is (-300, -200), so the point maps to 600 - 300 = 300 and 400 - 200 = 200, which
        // is what the check below expects.
        viewer.rememberTap(QPointF(300, 200));
        viewer.toggleZoom();
        QCOMPARE(viewer.transform().map(QPointF(300, 200)), QPointF(300, 200));
        QCOMPARE(viewer.transform().m11(), 2.0);
        save(&viewer, "image_viewer_zoomed");
        // A zoom that toggleZoom() did not choose itself, at another point. The toggle must still
        // return to the untouched view rather than go to its own scale of 2.
        viewer.setZoom(3.3, QPointF(100, 100));
        viewer.toggleZoom();
        QVERIFY(viewer.transform().isIdentity());

        ImageViewer failed("https://api.navro.test/public/upload/poster/none.jpg", "x");
        failed.resize(600, 400);
        failed.show();
        QVERIFY(QTest::qWaitFor([&] { return failed.hasFailed(); }, 10000));
        save(&failed, "image_viewer_failed");
    }

    // Over the whole window the viewer keeps its "Pinch to zoom" pill below the window buttons
    // that float over its top-right corner.
    void imageViewerClearsTheWindowButtons()
    {
        QWidget window;
        window.resize(800, 500);
        // A child of the window, sized by hand to cover it, since no layout is involved.
        auto *viewer = new ImageViewer(poster(6), "post_image_1", &window);
        viewer->setGeometry(window.rect());
        auto *buttons = new QWidget(&window);
        // The viewer is handed no pointer to this widget; the object name is what marks it as the
        // window buttons.
        buttons->setObjectName(windowButtonsObjectName);
        // Sits flush with the right edge: 800 - 138 = 662. The 138 by 32 area is that of three
        // buttons of 46 by 32, the size checked in titleBar().
        buttons->setGeometry(800 - 138, 0, 138, 32);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        buttons->raise();
        QLabel *pill = nullptr;
        // The pill has no accessor used here, so it is recognised by its text among all the labels
        // inside the viewer. A change of that wording makes the search come back empty and the
        // check below fail.
        for (QLabel *label : viewer->findChildren<QLabel *>())
            if (label->text() == QLatin1String("Pinch to zoom"))
                pill = label;
        QVERIFY(pill);
        // The pill's position is relative to its parent and the buttons' to the window, so it is
        // mapped to the window before the two are compared. The check is retried while events run,
        // giving the viewer time to move the pill.
        QTRY_VERIFY(!QRect(pill->mapTo(&window, QPoint(0, 0)), pill->size())
                         .intersects(buttons->geometry()));
        // Without them it sits level with the close button again.
        buttons->hide();
        // 32 is the height of the hidden buttons, so a smaller y puts the pill's top back in the
        // strip they had occupied.
        QTRY_VERIFY(pill->y() < 32);
    }

    // The viewer is left by keyboard as by its close button: Escape, or Tab to the button and
    // Enter.
    void imageViewerClosesByKeyboard_data()
    {
        // The test body runs once for each row. The column name has to match the name in its
        // QFETCH, which looks the value up by it.
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Escape") << false;
        QTest::newRow("Tab to the close button, Enter") << true;
    }

    // Opens the viewer as a second route over a blank page and closes it from the keyboard, so
    // success shows as the navigator's depth going back to 1.
    void imageViewerClosesByKeyboard()
    {
        QFETCH(bool, byButton);
        QWidget window;
        window.resize(800, 500);
        auto *nav = new Navigator(&window);
        nav->resize(window.size());
        (void)nav->push(new Route([](QWidget *parent) { return new QWidget(parent); }), false);
        window.show();
        // Keyboard focus belongs to the active window. Without this and the wait below, the viewer
        // could not report that it has focus.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Filled in by the route's builder below, which captures it by reference. A QPointer turns
        // null when its widget is deleted, so it does not dangle once the viewer has been closed.
        QPointer<ImageViewer> viewer;
        (void)nav->push(new Route([&viewer](QWidget *parent) {
            viewer = new ImageViewer(poster(6), "post_image_1", parent);
            return viewer.data();
        }),
            false);
        // Waits for the builder to have run and for the viewer to hold the focus. The test does
        // not set the focus itself, so the viewer has to get it by being opened.
        QTRY_VERIFY(viewer && viewer->hasFocus());
        if (byButton) {
            QTest::keyClick(viewer, Qt::Key_Tab);
            // Asks the application where Tab has led instead of naming the button, then makes sure
            // that it is another widget inside the viewer, with the tooltip of the close button.
            QWidget *button = QApplication::focusWidget();
            QVERIFY(button && button != viewer && viewer->isAncestorOf(button));
            QCOMPARE(button->toolTip(), QStringLiteral("Close"));
            QTest::keyClick(button, Qt::Key_Return);
        } else {
            QTest::keyClick(viewer, Qt::Key_Escape);
        }
        // The blank page is the one route left. The check is retried, as the closing need not be
        // finished when the key event returns.
        QTRY_COMPARE(nav->depth(), 1);
    }

    // Drives a route push and pop, then a page stack, by fixed steps of the animation clock,
    // checking and saving each of them halfway and at rest.
    void transitions()
    {
        QWidget window;
        window.resize(900, 520);
        auto *nav = new Navigator(&window);
        nav->resize(900, 520);
        window.show();
        // Returns a builder instead of a widget, because the navigator supplies the parent. The
        // inner function captures copies, since the arguments of this call are gone by the time
        // the builder may run.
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
                // Both pages use the hero id 5, which pairs their posters across the transition.
                // The poster is 100 by 150 on "Home" and 240 by 360 elsewhere, 2.4 times as large
                // with the same proportions.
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
        // The depth is 2 as soon as the push has begun, while the move is still running. With the
        // 50 ms from save(), the picture is taken 90 ms in, and the 300 ms after it bring the move
        // to its end.
        settle(40);
        QCOMPARE(nav->depth(), 2);
        QVERIFY(nav->isTransitioning());
        save(&window, "route_push_midway");
        settle(300);
        QVERIFY(!nav->isTransitioning());
        QVERIFY(nav->maybePop());
        // The depth drops to 1 when the pop begins, although the leaving page is still on its way
        // out. The picture follows at 180 ms.
        settle(130);
        QCOMPARE(nav->depth(), 1);
        QVERIFY(nav->isTransitioning());
        save(&window, "route_pop_midway");
        settle(300);
        QVERIFY(!nav->isTransitioning());
        QVERIFY(!nav->maybePop()); // the first route stays

        AnimatedPageStack stack;
        stack.resize(700, 400);
        QList<QWidget *> pages;
        const QColor colours[]
            = {QColor(30, 30, 40), QColor(60, 30, 90), QColor(20, 60, 60), QColor(80, 40, 20)};
        // The count must match the number of entries in the colour array above, which is indexed
        // with i.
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
        // Jumps from the first page straight past page 1. current() names the target at once and
        // previous() the page being left, before the clock has moved.
        stack.goTo(2);
        QCOMPARE(stack.current(), 2);
        QCOMPARE(stack.previous(), 0);
        settle(16);
        save(&stack, "page_stack_start");
        // Adds up to 146 ms since goTo(): 16, then 50 from the first save(), then 80. The
        // transition must still be running at that point and must be over 250 ms later, after
        // another save() and the last step.
        settle(80);
        QVERIFY(stack.isTransitioning());
        QVERIFY(stack.progress() > 0.0 && stack.progress() < 1.0);
        save(&stack, "page_stack_midway");
        settle(200);
        QVERIFY(!stack.isTransitioning());
        QVERIFY(stack.page(2)->isVisible());
        save(&stack, "page_stack_settled");
    }
};

// Creates the QApplication before the test object, as widgets need one, and destroys it after that
// object.
QTEST_MAIN(UiGalleryTest)
#include "test_ui_gallery.moc"
