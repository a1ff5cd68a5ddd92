/*
 * Builds the dialogs of the settings pages: the language and speed choices, a progress card and
 * the storage dialog, along with the option row and label they are made from. The choice dialogs
 * build a card, open it in an overlay and connect their rows only once the overlay exists, since
 * opening can yield null. A choice is applied first and the dialog closed after it. The storage
 * dialog's clearing buttons work the other way round: the dialog closes, and the action runs once
 * the overlay has reported that. While open, that dialog redraws itself whenever its storage
 * object signals a change.
 */
#include "app/settings/settings_dialogs.h"

#include "app/playback/playback_settings_service.h"
#include "app/settings/settings_glyphs.h"
#include "app/settings/settings_rules.h"
#include "app/settings/settings_storage.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/plain_tool_tip.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace navro::settings {

namespace st = ui::style;

namespace {

// The object name is inserted into a "#name" selector, so it must be a plain identifier. The
// selector keeps the border and fill from spreading to the child widgets.
QWidget *dialogCard(const QString &objectName)
{
    auto *card = new QWidget;
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; "
                                       "border-radius: %4px; }")
                            .arg(objectName, st::css(st::dialogFill), st::css(st::hairline))
                            .arg(st::radiusSheet));
    return card;
}

QLabel *label(const QString &text, const QColor &colour, double size, int weight = 0)
{
    return settingsLabel(text, colour, size, weight);
}

// Both forms reserve a transparent border of 2 pixels, so gaining the focus merely recolours it
// and the button does not change size. The destructive colour affects filled buttons alone; the
// flag has no effect on a flat one.
QString buttonStyle(bool filled, bool destructive = false)
{
    const QColor fill = destructive ? st::negative : st::accent;
    if (filled)
        return QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid "
                              "transparent; border-radius: %2px; padding: 8px 14px; font-weight: "
                              "600; font-size: %3px; } QPushButton:hover { background: %4; } "
                              "QPushButton:focus { border-color: %5; }")
            .arg(st::css(fill))
            .arg(st::radiusCard)
            .arg(st::textBody)
            .arg(st::css(fill.lighter(112)), st::css(st::accentLight));
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid "
                          "transparent; border-radius: %2px; padding: 8px 12px; font-weight: 600; "
                          "font-size: %3px; } QPushButton:hover { background: %4; color: white; } "
                          "QPushButton:focus { border-color: %5; }")
        .arg(st::css(st::white(190)))
        .arg(st::radiusCard)
        .arg(st::textBody)
        .arg(st::css(st::white(14)), st::css(st::accentLight));
}

// The button is created without a parent. The layout it is added to gives it one.
QPushButton *dialogButton(const QString &text, bool filled, bool destructive = false)
{
    auto *button = new QPushButton(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(buttonStyle(filled, destructive));
    return button;
}

// The result can be null, so callers test it before connecting handlers or setting the focus.
ui::OverlayDialog *openCard(QWidget *context, QWidget *card, int maxWidth, const QString &name)
{
    ui::OverlayDialog::Options options;
    options.maximum = QSize(maxWidth, 720);
    options.accessibleName = name;
    return ui::OverlayDialog::open(context, card, options);
}

// Gives the first row that takes the focus the keyboard (a dialog opens with its choices).
void focusFirst(QWidget *card)
{
    // The first pass looks for the selected row, so the keyboard starts on the current choice.
    // Rows marked as coming soon have no focus policy and are skipped.
    for (OptionRow *row : card->findChildren<OptionRow *>()) {
        if (row->focusPolicy() != Qt::NoFocus) {
            if (row->isSelected()) {
                row->setFocus(Qt::PopupFocusReason);
                return;
            }
        }
    }
    // Reached when no focusable row is selected, for instance when the current value is not among
    // the choices. The first focusable row is used instead.
    for (OptionRow *row : card->findChildren<OptionRow *>()) {
        if (row->focusPolicy() != Qt::NoFocus) {
            row->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
}

} // namespace

OptionRow::OptionRow(
    const QString &text, bool selected, const QString &caption, bool comingSoon, QWidget *parent)
    : QAbstractButton(parent)
    , m_selected(selected)
    , m_caption(caption)
    , m_comingSoon(comingSoon)
{
    // The text also serves as the row's value: the language dialog reads it back as the chosen
    // name.
    setText(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Such a row takes neither the focus nor the mouse, so the user cannot trigger it. Mouse
    // events pass through to the widget behind it.
    if (comingSoon) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

QSize OptionRow::sizeHint() const
{
    // The taller form holds two lines as paintEvent places them: the name from 8 to 30 and the
    // caption from 30 to 48, with 8 left below.
    return {240, m_comingSoon ? 56 : 44};
}

void OptionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_hovered && !m_comingSoon) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::white(10));
        painter.drawRoundedRect(box, st::radiusControl, st::radiusControl);
    }
    if (hasFocus()) {
        painter.setPen(QPen(st::accentLight, st::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, st::radiusControl, st::radiusControl);
    }
    // Centred vertically: a row 44 high puts the mark's top at 12, and one 56 high puts it at 18.
    const QRectF mark(12, (height() - 20) / 2.0, 20, 20);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::accent);
        painter.drawEllipse(mark);
        ui::IconSet::paint(
            painter, QStringLiteral("check"), mark.adjusted(4, 4, -4, -4), ui::style::white(255));
    } else {
        painter.setPen(QPen(m_comingSoon ? st::white(50) : st::white(110), 1.6));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
    }
    QFont font = this->font();
    font.setPixelSize(st::textLarge);
    font.setWeight(m_selected ? QFont::Medium : QFont::Normal);
    painter.setFont(font);
    painter.setPen(m_comingSoon ? st::white(90) : st::primaryText);
    const int textLeft = 44;
    if (m_comingSoon) {
        painter.drawText(QRect(textLeft, 8, width() - textLeft - 12, 22),
            Qt::AlignLeft | Qt::AlignVCenter, text());
        QFont small = font;
        small.setPixelSize(st::textCaption);
        small.setWeight(QFont::Normal);
        painter.setFont(small);
        painter.setPen(st::white(80));
        painter.drawText(QRect(textLeft, 30, width() - textLeft - 12, 18),
            Qt::AlignLeft | Qt::AlignVCenter, m_caption);
        // The caption is already drawn under the name, so the layout below, which puts it at the
        // right edge, must not run as well.
        return;
    }
    painter.drawText(QRect(textLeft, 0, width() - textLeft - 12, height()),
        Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_caption.isEmpty()) {
        QFont small = font;
        small.setPixelSize(st::textSmall);
        small.setWeight(QFont::Normal);
        painter.setFont(small);
        painter.setPen(st::white(110));
        painter.drawText(
            QRect(0, 0, width() - 14, height()), Qt::AlignRight | Qt::AlignVCenter, m_caption);
    }
}

void OptionRow::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter act as a click; other keys, Space among them, go to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void OptionRow::enterEvent(QEnterEvent *event)
{
    // paintEvent reads this flag for the hover fill, so the repaint is requested after it has
    // changed.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void OptionRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Returns null when no overlay could be opened. The callback may be empty; if set, it receives the
// row's name, also when the user picks the language that is already current.
ui::OverlayDialog *openLanguageDialog(
    QWidget *context, const QString &current, std::function<void(const QString &)> onChoose)
{
    QWidget *card = dialogCard(QStringLiteral("languageDialog"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 22, 20, 18);
    column->setSpacing(6);
    column->addWidget(label(QStringLiteral("Select Language"), st::primaryText,
        ui::text::dialogHeading.size, ui::text::dialogHeading.weight));
    column->addSpacing(8);
    QList<OptionRow *> rows;
    for (const LanguageChoice &choice : languageChoices()) {
        // The current language is matched by its exact name. A name that is not in the list leaves
        // every row unselected.
        auto *row = new OptionRow(choice.name, choice.name == current,
            choice.comingSoon ? QStringLiteral("Coming Soon") : QString(), choice.comingSoon, card);
        column->addWidget(row);
        rows.append(row);
    }
    ui::OverlayDialog *dialog = openCard(context, card, 400, QStringLiteral("Select Language"));
    if (!dialog)
        return nullptr;
    // The callback runs before the dialog closes and might itself cause the dialog to go away, so
    // the pointer is tested again afterwards.
    QPointer<ui::OverlayDialog> guard(dialog);
    for (OptionRow *row : std::as_const(rows)) {
        // Rows that cannot be chosen yet get no handler, so even a click made from code would have
        // no effect.
        if (row->isComingSoon())
            continue;
        const QString name = row->text();
        QObject::connect(row, &QAbstractButton::clicked, dialog, [guard, name, onChoose] {
            if (onChoose)
                onChoose(name);
            if (guard)
                guard->close();
        });
    }
    focusFirst(card);
    return dialog;
}

ui::OverlayDialog *openSpeedDialog(QWidget *context, PlaybackSettingsService &playback)
{
    QWidget *card = dialogCard(QStringLiteral("speedDialog"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 22, 20, 18);
    column->setSpacing(4);
    column->addWidget(label(QStringLiteral("Default Speed"), st::primaryText,
        ui::text::dialogHeading.size, ui::text::dialogHeading.weight));
    auto *note = label(QStringLiteral("The rate a video opens at. You can still change it while "
                                      "watching."),
        st::white(150), st::textBody);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addSpacing(10);
    QList<QPair<double, OptionRow *>> rows;
    for (double speed : defaultSpeedChoices()) {
        // The comparison is exact, so a stored speed that differs slightly from the offered ones
        // marks no row. The focus then falls to the first row.
        auto *row = new OptionRow(formatSpeedLabel(speed), speed == playback.speed(),
            speed == 1.0 ? QStringLiteral("Normal") : QString(), false, card);
        column->addWidget(row);
        rows.append({speed, row});
    }
    ui::OverlayDialog *dialog = openCard(context, card, 360, QStringLiteral("Default Speed"));
    if (!dialog)
        return nullptr;
    QPointer<ui::OverlayDialog> guard(dialog);
    // The dialog does not own the service and may outlive it; in that case a click just closes the
    // dialog.
    QPointer<PlaybackSettingsService> service(&playback);
    for (const auto &[speed, row] : std::as_const(rows)) {
        // Copied into an ordinary variable because, before C++20, a lambda cannot capture a
        // structured binding.
        const double chosen = speed;
        QObject::connect(row, &QAbstractButton::clicked, dialog, [guard, service, chosen] {
            if (service)
                service->setSpeed(chosen);
            if (guard)
                guard->close();
        });
    }
    focusFirst(card);
    return dialog;
}

ui::OverlayDialog *openProgressDialog(QWidget *context, const QString &text)
{
    QWidget *card = dialogCard(QStringLiteral("progressDialog"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(24, 22, 24, 22);
    row->setSpacing(16);
    row->addWidget(new ui::LoadingSpinner(24, st::accent, 2.5, card));
    row->addWidget(label(text, st::primaryText, st::textLarge, 500), 1);
    ui::OverlayDialog::Options options;
    options.maximum = QSize(340, 200);
    // A click outside the card does not dismiss it, and the empty handler set below makes a
    // dismiss request do nothing. The caller has to close the returned dialog when the work ends.
    options.dismissOnBarrier = false;
    options.accessibleName = text;
    ui::OverlayDialog *dialog = ui::OverlayDialog::open(context, card, options);
    if (dialog)
        dialog->setDismissHandler([] {});
    return dialog;
}

StorageDialog::StorageDialog(SettingsStorage &storage, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_storage(&storage)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("storageDialog"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#storageDialog { background: %1; border: 1px solid %2; "
                                 "border-radius: %3px; }")
                      .arg(st::css(st::dialogFill), st::css(st::hairline))
                      .arg(st::radiusSheet));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(new GlyphLabel(QStringLiteral("storage"), st::accent, 22, this));
    heading->addWidget(label(QStringLiteral("Storage & Downloads"), st::primaryText,
                           ui::text::dialogHeading.size, ui::text::dialogHeading.weight),
        1);
    column->addLayout(heading);
    column->addSpacing(8);
    column->addWidget(label(QStringLiteral("Download Path"), st::white(160), st::textSmall, 600));
    auto *pathRow = new QHBoxLayout;
    pathRow->setSpacing(10);
    m_path = label(QString(), st::primaryText, st::textBody);
    m_path->setObjectName(QStringLiteral("storagePath"));
    m_path->setMinimumWidth(60);
    // The horizontal size hint is ignored, so a long path cannot widen the dialog. The label takes
    // the space left beside the button, and refresh() shortens the path to fit.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's final width is known only after layout, so its resize events are watched to
    // shorten the path again.
    m_path->installEventFilter(this);
    pathRow->addWidget(m_path, 1);
    auto *change = dialogButton(QStringLiteral("Change Location"), false);
    change->setObjectName(QStringLiteral("changeLocation"));
    // Unlike the buttons at the bottom, this one leaves the dialog open. A new path appears when
    // the storage object emits its changed signal.
    connect(change, &QPushButton::clicked, this, [this] {
        if (m_actions.changeLocation)
            m_actions.changeLocation();
    });
    pathRow->addWidget(change);
    m_buttons.append(change);
    column->addLayout(pathRow);
    column->addSpacing(6);
    // Adds one line with a title and a value, and hands the value label back through the pointer
    // so that it lands in a member for refresh() to fill.
    auto figure = [this, column](const QString &title, QLabel **value) {
        auto *row = new QHBoxLayout;
        row->addWidget(label(title, st::white(190), st::textBody), 1);
        *value = label(QString(), st::primaryText, st::textBody, 600);
        row->addWidget(*value);
        column->addLayout(row);
    };
    figure(QStringLiteral("App Cache (Images, Temp Files):"), &m_cache);
    figure(QStringLiteral("Downloaded Videos:"), &m_downloads);
    column->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    auto *cancel = dialogButton(QStringLiteral("Cancel"), false);
    // The empty action makes this button close the dialog and do nothing more.
    connect(cancel, &QPushButton::clicked, this, [this] { closeThen({}); });
    auto *clearCache = dialogButton(QStringLiteral("Clear Cache"), true);
    connect(clearCache, &QPushButton::clicked, this, [this] { closeThen(m_actions.clearCache); });
    auto *clearDownloads = dialogButton(QStringLiteral("Clear Downloads"), true, true);
    connect(clearDownloads, &QPushButton::clicked, this,
        [this] { closeThen(m_actions.clearDownloads); });
    for (QPushButton *b : {cancel, clearCache, clearDownloads}) {
        buttons->addWidget(b);
        m_buttons.append(b);
    }
    column->addLayout(buttons);
    // Connected and called last, because refresh() writes to the path, cache and downloads labels,
    // which must all exist by then.
    connect(&storage, &SettingsStorage::changed, this, &StorageDialog::refresh);
    refresh();
}

ui::OverlayDialog *StorageDialog::open(QWidget *context, SettingsStorage &storage, Actions actions)
{
    auto *content = new StorageDialog(storage, std::move(actions));
    ui::OverlayDialog *dialog
        = openCard(context, content, 450, QStringLiteral("Storage & Downloads"));
    if (dialog) {
        // Cancel is both the default button and the focused one, so pressing Enter straight away
        // clears nothing. The text has to match the constructor's, since button() returns null for
        // an unknown one.
        dialog->setDefaultButton(content->button(QStringLiteral("Cancel")));
        content->button(QStringLiteral("Cancel"))->setFocus(Qt::PopupFocusReason);
    }
    return dialog;
}

// The action is taken by value because this widget may be gone by the time it runs. If no overlay
// encloses the widget, nothing happens and the action is not called.
void StorageDialog::closeThen(std::function<void()> action)
{
    if (ui::OverlayDialog *dialog = ui::OverlayDialog::enclosing(this)) {
        if (action)
            connect(dialog, &ui::OverlayDialog::closed, dialog, [action] {
                // After the dialog has gone, so the action may open one of its own.
                QTimer::singleShot(0, [action] { action(); });
            });
        // Comes after the connection above, so the closed signal cannot be missed even if it is
        // emitted during this call.
        dialog->close();
    }
}

void StorageDialog::refresh()
{
    if (!m_storage)
        return;
    // The tooltip carries the full path, because the label may show a shortened one.
    m_path->setToolTip(ui::plainToolTip(m_storage->downloadPath()));
    // Cutting in the middle keeps the start of the path and its last folder readable. The floor of
    // 60 equals the label's minimum width and covers the first call, made before layout.
    m_path->setText(m_path->fontMetrics().elidedText(
        m_storage->downloadPath(), Qt::ElideMiddle, std::max(60, m_path->width())));
    // The ellipsis stands in only while a measurement runs and there is no figure yet. Measuring
    // again over an earlier "12.4 MB" keeps that figure on screen.
    if (m_storage->isMeasuringCache() && m_storage->cacheSizeText() == QLatin1String("0.0 MB"))
        m_cache->setText(QStringLiteral("…"));
    else
        m_cache->setText(m_storage->cacheSizeText());
    m_downloads->setText(m_storage->downloadsSizeText());
}

bool StorageDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Setting text from here does not start a loop of resizes, since the label's width does not
    // depend on its text.
    if (watched == m_path && event->type() == QEvent::Resize)
        refresh();
    return QWidget::eventFilter(watched, event);
}

QString StorageDialog::pathText() const
{
    // Returns the whole path from the storage object, not the shortened text in the label, and an
    // empty string once that object is gone.
    return m_storage ? m_storage->downloadPath() : QString();
}

QString StorageDialog::cacheText() const
{
    return m_cache->text();
}

QString StorageDialog::downloadsText() const
{
    return m_downloads->text();
}

QPushButton *StorageDialog::button(const QString &text) const
{
    // Finds a button by its visible text, so changing a caption also means changing the lookups
    // that use it.
    for (QPushButton *b : m_buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

QLabel *settingsLabel(const QString &text, const QColor &colour, double size, int weight, bool wrap)
{
    auto *l = new QLabel(text);
    // Plain text keeps characters such as "<" or "&" in paths and names literal instead of letting
    // the label read them as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    l->setStyleSheet(st::textStyleSheet(colour, size, weight));
    return l;
}

} // namespace navro::settings
