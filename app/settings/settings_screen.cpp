/*
 * Shows the settings page as one scrolling column of rows and runs what they start: dialogs, page
 * changes and storage tasks. The constructor builds the rows, then refresh() copies the state of
 * the playback service and of the screen's own SettingsStorage into them. It runs again on the
 * change signals of both, so the storage tasks need not touch the rows. The language callback has
 * no such signal and calls refresh() itself. Tasks that use the screen after a wait first check a
 * QPointer to it, because the page may be closed meanwhile.
 */
#include "app/settings/settings_screen.h"

#include "app/core/common/detached.h"
#include "app/core/common/signal_wait.h"
#include "app/playback/playback_settings_service.h"
#include "app/settings/settings_dialogs.h"
#include "app/settings/settings_page_header.h"
#include "app/settings/settings_rules.h"
#include "app/settings/settings_storage.h"
#include "app/settings/settings_tile.h"
#include "app/settings/storage_rules.h"
#include "app/ui/file_chooser.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/scroll_page.h"
#include "app/ui/settings_section_header.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace navro::settings {

namespace st = ui::style;

namespace {

QCoro::Task<std::optional<QString>> systemFolderPicker(QWidget *parent)
{
    // A named value, not a temporary in the awaited call (see the post image picker).
    ui::FileChooser::Options options {QString(), QString(), QString(), QFileDialog::Directory};
    const QStringList chosen = co_await ui::FileChooser::choose(parent, std::move(options));
    // An empty list means that no folder was chosen; it becomes nullopt, which the caller treats
    // as "leave the folder as it is".
    if (chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

SettingsScreen::FolderPicker &folderPicker()
{
    // One picker is shared by all screens. As a local static it is set up on first use, so it does
    // not depend on the order in which globals are initialised.
    static SettingsScreen::FolderPicker picker = systemFolderPicker;
    return picker;
}

QLabel *trailingLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("settingsTrailing"));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(st::textStyleSheet(st::white(128), st::textBody, 500));
    return label;
}

// The tints of the rows' icon squares.
const QColor violet = st::accent;
const QColor cyan = st::cyan;
const QColor amber = st::amber;
const QColor green = st::positive;
const QColor pink {0xEC, 0x48, 0x99};
const QColor blue {0x3B, 0x82, 0xF6};

} // namespace

SettingsScreen::SettingsScreen(PlaybackSettingsService &playback, Links links, QWidget *parent,
    std::function<void(SettingsStorage &)> setUpStorage)
    : QWidget(parent)
    , m_playback(&playback)
    , m_links(std::move(links))
    , m_storage(new SettingsStorage(this))
{
    setObjectName(QStringLiteral("settingsScreen"));
    // The page needs to be able to take focus for keyPressEvent to receive Escape when no row has
    // it.
    setFocusPolicy(Qt::StrongFocus);
    // The hook runs before the rows are filled and before the storage tasks start at the end, so
    // what it sets up is in place for both.
    if (setUpStorage)
        setUpStorage(*m_storage);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(st::transparentScrollAreaStyleSheet());
    auto *content = new ui::ScrollPage;
    content->setObjectName(QStringLiteral("settingsContent"));
    auto *outer = new QHBoxLayout(content);
    outer->setContentsMargins(32, 28, 32, 40);
    auto *column = new QWidget(content);
    column->setMaximumWidth(760);
    m_list = new QVBoxLayout(column);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    outer->addStretch(1);
    // The large stretch gives the column nearly all the width until it reaches its 760 px maximum;
    // the two side stretches then share the rest and keep it centred. With 1000 px between the
    // margins, 120 px are left on each side.
    outer->addWidget(column, 1000);
    outer->addStretch(1);

    m_list->addWidget(new SettingsPageHeader(QStringLiteral("Settings"), QString(), column));
    m_list->addSpacing(24);

    m_list->addWidget(new ui::SettingsSectionHeader(QStringLiteral("App Settings"), column));
    m_language = new SettingsTile(
        QStringLiteral("translate"), violet, QStringLiteral("Language"),
        QStringLiteral("Choose your preferred language"), [this] { showLanguageDialog(); }, column);
    m_list->addWidget(m_language);
    m_cache = new SettingsTile(
        QStringLiteral("storage"), cyan, QStringLiteral("Storage & Cache"),
        QStringLiteral("Manage local data and clear temporary files"),
        [this] { showStorageDialog(); }, column);
    m_list->addWidget(m_cache);
    m_list->addWidget(new SettingsSwitchTile(QStringLiteral("download"), green,
        QStringLiteral("Download While Streaming"),
        QStringLiteral("Save streaming data locally to your preferred path"), false, {}, true,
        column));
    m_list->addSpacing(20);

    m_playbackSection = new QWidget(column);
    auto *playbackList = new QVBoxLayout(m_playbackSection);
    // The gap of 20 below the section is part of the section itself, so it disappears with it when
    // refresh() hides the playback rows.
    playbackList->setContentsMargins(0, 0, 0, 20);
    playbackList->setSpacing(8);
    playbackList->addWidget(
        new ui::SettingsSectionHeader(QStringLiteral("Playback"), m_playbackSection));
    // The switches' callbacks hold this guarded pointer, not the reference, so a toggle after the
    // service is destroyed does nothing.
    QPointer<PlaybackSettingsService> service(&playback);
    m_resume = new SettingsSwitchTile(
        QStringLiteral("schedule"), amber, QStringLiteral("Resume Where You Left Off"),
        QStringLiteral("Open a title at the position you stopped at"), playback.resume(),
        [service](bool value) {
            if (service)
                service->setResume(value);
        },
        false, m_playbackSection);
    playbackList->addWidget(m_resume);
    m_autoNext = new SettingsSwitchTile(
        QStringLiteral("skip_next"), pink, QStringLiteral("Auto-play Next Episode"),
        QStringLiteral("Carry straight on into the next episode"), playback.autoNext(),
        [service](bool value) {
            if (service)
                service->setAutoNext(value);
        },
        false, m_playbackSection);
    playbackList->addWidget(m_autoNext);
    m_speed = new SettingsTile(
        QStringLiteral("speed"), blue, QStringLiteral("Default Speed"),
        QStringLiteral("The rate a video opens at"), [this] { showSpeedDialog(); },
        m_playbackSection);
    playbackList->addWidget(m_speed);
    m_list->addWidget(m_playbackSection);

    m_list->addWidget(new ui::SettingsSectionHeader(QStringLiteral("Legal"), column));
    // Shared by the three link rows. A missing navigator, an unset link or a null route makes the
    // click do nothing. The link is read from m_links at the click, so a new route is made for
    // every push.
    auto push = [this](const std::function<ui::Route *()> &route) {
        ui::Navigator *navigator = ui::Navigator::of(this);
        if (!navigator || !route)
            return;
        if (ui::Route *r = route())
            detached(navigator->push(r));
    };
    m_list->addWidget(new SettingsTile(
        QStringLiteral("privacy_tip"), green, QStringLiteral("Privacy Policy"),
        QStringLiteral("Read our privacy policy"), [this, push] { push(m_links.privacyPolicy); },
        column));
    m_list->addWidget(new SettingsTile(
        QStringLiteral("gavel"), violet, QStringLiteral("Terms & Conditions"),
        QStringLiteral("Read our terms and conditions"), [this, push] { push(m_links.terms); },
        column));
    m_list->addWidget(new SettingsTile(
        QStringLiteral("support_agent"), cyan, QStringLiteral("Help & Support"),
        QStringLiteral("Get assistance, guides & FAQs"), [this, push] { push(m_links.help); },
        column));
    m_list->addStretch(1);

    scroll->setWidget(content);
    // The page shows through (the scroll area turned the fills on).
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(scroll);

    // Connected before the storage tasks start, so a change they announce straight away still
    // reaches refresh(). With this screen as the receiver, Qt drops both connections when it is
    // destroyed.
    connect(&playback, &PlaybackSettingsService::changed, this, &SettingsScreen::refresh);
    connect(m_storage, &SettingsStorage::changed, this, &SettingsScreen::refresh);
    refresh();
    // The page shows at once with the first figures; the storage figures follow.
    detached(m_storage->resolveDownloadFolder());
    detached(m_storage->measureCache());
}

SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::setFolderPicker(FolderPicker picker)
{
    // An empty picker restores the system dialog, so the shared picker can be called without a
    // check. The replacement affects every screen, not just one.
    folderPicker() = picker ? std::move(picker) : FolderPicker(systemFolderPicker);
}

bool SettingsScreen::showsPlayback() const
{
    // isVisibleTo leaves out whether the screen itself is shown, so the answer is right even
    // before the page appears. It wants a non-const ancestor, hence the cast.
    return m_playbackSection->isVisibleTo(const_cast<SettingsScreen *>(this));
}

SettingsRow *SettingsScreen::row(const QString &title) const
{
    for (SettingsRow *r : findChildren<SettingsRow *>()) {
        // Rows in a hidden section do not count: while the playback section is hidden, asking for
        // "Default Speed" gives null. With equal titles the first visible row wins.
        if (r->title() == title && r->isVisibleTo(const_cast<SettingsScreen *>(this)))
            return r;
    }
    return nullptr;
}

QString SettingsScreen::trailingText(const QString &title) const
{
    // The cast also covers a null row. The result is empty for a row that is no SettingsTile, has
    // no trailing item or shows something other than a label, such as the cache row's spinner
    // while measuring.
    auto *tile = qobject_cast<SettingsTile *>(row(title));
    if (!tile || !tile->trailing())
        return {};
    if (auto *label = qobject_cast<QLabel *>(tile->trailing()))
        return label->text();
    return {};
}

namespace {

// Shows `text` as the row's trailing item (the label it has, or a new one).
void showTrailingText(SettingsTile *tile, const QString &text)
{
    // An existing label is reused, so frequent refreshes only change its text. A different
    // trailing item, such as the spinner, fails the cast and gets a new label set in its place.
    if (auto *label = qobject_cast<QLabel *>(tile->trailing())) {
        label->setText(text);
        return;
    }
    tile->setTrailing(trailingLabel(text));
}

} // namespace

void SettingsScreen::refresh()
{
    showTrailingText(m_language, m_languageName);
    const bool measuring = m_storage->isMeasuringCache();
    // m_shownMeasuring records whether the last refresh was a measuring one. Going from false to
    // true sets a spinner; while it stays true the branch is skipped, so other changes do not
    // replace the running spinner; back at false, the size text takes its place.
    if (measuring && !m_shownMeasuring)
        m_cache->setTrailing(new ui::LoadingSpinner(16, st::accent, 2.0));
    else if (!measuring)
        showTrailingText(m_cache, m_storage->cacheSizeText());
    m_shownMeasuring = measuring;
    if (m_playback) {
        // The rows stay hidden until the service reports its values as loaded, so defaults are not
        // shown as if they were the user's choices.
        m_playbackSection->setVisible(m_playback->isLoaded());
        m_resume->setValue(m_playback->resume());
        m_autoNext->setValue(m_playback->autoNext());
        showTrailingText(m_speed, formatSpeedLabel(m_playback->speed()));
    } else {
        m_playbackSection->setVisible(false);
    }
}

void SettingsScreen::showLanguageDialog()
{
    // The dialog's callback may run after the screen is gone, so it goes through a guarded pointer
    // instead of capturing this.
    QPointer<SettingsScreen> self(this);
    openLanguageDialog(this, m_languageName, [self](const QString &name) {
        if (!self)
            return;
        self->m_languageName = name;
        self->refresh();
    });
}

void SettingsScreen::showSpeedDialog()
{
    // openSpeedDialog takes a reference, so without a service no dialog is opened. The chosen
    // speed returns to the row through the service's changed signal.
    if (m_playback)
        openSpeedDialog(this, *m_playback);
}

void SettingsScreen::showStorageDialog()
{
    // The three actions outlive this call inside the dialog, and two of them run after it has
    // closed, so each checks that the screen still exists.
    QPointer<SettingsScreen> self(this);
    StorageDialog::Actions actions;
    actions.changeLocation = [self] {
        if (self)
            detached(self->changeDownloadFolder());
    };
    actions.clearCache = [self] {
        if (self)
            detached(self->clearSystemCache());
    };
    actions.clearDownloads = [self] {
        if (self)
            self->askClearDownloads();
    };
    m_storageDialog = StorageDialog::open(this, *m_storage, actions);
}

QCoro::Task<void> SettingsScreen::changeDownloadFolder()
{
    QPointer<SettingsScreen> self(this);
    // Copied into the coroutine's frame, so the picker stays alive during the wait even if
    // setFolderPicker replaces the shared one meanwhile.
    const FolderPicker picker = folderPicker();
    const std::optional<QString> chosen = co_await picker(this);
    // self is tested first, since m_storage must not be reached through a destroyed screen. A
    // cancelled or empty choice keeps the current folder.
    if (!self || !chosen || chosen->isEmpty())
        co_return;
    // Nothing of the screen is used after this wait, so self needs no second check. The new path
    // and sizes reach the page through the storage's changed signal.
    co_await m_storage->setDownloadFolder(*chosen);
}

QCoro::Task<void> SettingsScreen::clearSystemCache()
{
    QPointer<SettingsScreen> self(this);
    // The dialog has a lifetime of its own, and the guarded pointer turns null if it is destroyed
    // before the task ends.
    QPointer<ui::OverlayDialog> progress
        = openProgressDialog(this, QStringLiteral("Cleaning up..."));
    const bool cleared = co_await m_storage->clearSystemCache();
    // The toasts below need this screen as their context, so the check has to come before them.
    if (!self)
        co_return;
    if (progress)
        progress->close();
    if (cleared)
        ui::showSuccessToast(this, QStringLiteral("System cache cleared successfully!"));
    else
        ui::showErrorToast(this, QStringLiteral("An error occurred while clearing cache."));
}

void SettingsScreen::askClearDownloads()
{
    // A refusal is reported before the question is asked, so the user does not confirm something
    // that cannot be done. The reason is put in the middle of a sentence and gets its full stop
    // here, so it should come without one.
    if (const std::optional<QString> refusal = m_storage->clearDownloadsRefusal()) {
        ui::showErrorToast(
            this, QStringLiteral("Downloads were not cleared: ") + *refusal + QLatin1Char('.'));
        return;
    }
    QPointer<SettingsScreen> self(this);
    ui::OverlayDialog::Question question;
    question.title = QStringLiteral("Clear Downloads");
    // Both values go into a single arg() call, which replaces the markers in one pass; with two
    // chained calls, a "%2" inside the first value would be taken for a marker.
    question.text = QStringLiteral("Delete the downloaded videos (%1) in %2? Other files in this "
                                   "folder are kept.")
                        .arg(m_storage->downloadsSizeText(), m_storage->downloadPath());
    question.confirmLabel = QStringLiteral("Delete");
    // Deleting starts only in this callback, which again checks the screen, as it may close while
    // the question is open.
    ui::OverlayDialog::ask(this, question, [self] {
        if (self)
            detached(self->clearDownloads());
    });
}

QCoro::Task<void> SettingsScreen::clearDownloads()
{
    QPointer<SettingsScreen> self(this);
    QPointer<ui::OverlayDialog> progress
        = openProgressDialog(this, QStringLiteral("Deleting downloaded files..."));
    const SettingsStorage::ClearResult result = co_await m_storage->clearDownloads();
    if (!self)
        co_return;
    if (progress)
        progress->close();
    // Any result other than cleared counts as a failure, so a value added to the enum later shows
    // the error message until it is handled here.
    if (result == SettingsStorage::ClearResult::cleared)
        ui::showSuccessToast(this, QStringLiteral("All downloads have been deleted!"));
    else
        ui::showErrorToast(this, QStringLiteral("An error occurred while clearing downloads."));
}

void SettingsScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        goBackFrom(this);
        // Accepting the event keeps Escape from travelling on to the parent widgets, where it
        // could act a second time.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The scroll area and its content do not fill their backgrounds, so this fill is the colour
    // seen behind the rows.
    painter.fillRect(rect(), st::pageBackground);
}

} // namespace navro::settings
