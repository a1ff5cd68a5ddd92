/*
 * Builds the update dialog and keeps it in step with the update service. The constructor lays out
 * the fixed frame (header, empty body, button row), then each change of the service runs
 * refresh(), which asks updateDialogLook() for the new look and rebuilds only what differs.
 * Presses go the other way: press() calls the service or closes, and whatever the service then
 * announces comes back through refresh(). open() puts the dialog in an overlay, picks the default
 * button and the focus, and hands the release over afterwards. The button list is in screen order,
 * and its last entry is treated as the main button.
 */
#include "app/update/update_dialog.h"

#include "app/core/common/detached.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/update/update_glyphs.h"
#include "app/update/update_service.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace navro {

namespace {

// While the package arrives or installs, the only buttons stop it (Cancel, or Quit for a release
// that must be installed): never the default, never focused by themselves.
bool stopsTheTransfer(const UpdateDialogLook &look)
{
    // Asks for the body rather than the buttons, so Cancel and Quit are covered alike. refresh()
    // uses it to choose where the focus goes, rebuildButtons() to leave the dialog without a
    // default button.
    return look.body == UpdateDialogBody::downloading || look.body == UpdateDialogBody::installing;
}

namespace st = ui::style;

// The thin bar of the download's progress.
class ProgressLine : public QWidget
{
public:
    explicit ProgressLine(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // The height is twice the corner radius of 3 used in paintEvent(), which gives the bar
        // round ends. The width is left to the layout.
        setFixedHeight(6);
    }
    // Takes a share of 1, not a percentage: callers divide by 100 first. Values outside 0 to 1 are
    // clamped, since a larger one would draw the fill past the end of the track. The repaint is
    // only scheduled, so frequent calls are cheap.
    void setFraction(double fraction)
    {
        m_fraction = std::clamp(fraction, 0.0, 1.0);
        update();
    }
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::white(20));
        painter.drawRoundedRect(rect(), 3, 3);
        // Nothing is filled at 0, because the minimum width would otherwise show progress that has
        // not begun. Above 0 the fill is at least 6 wide, the least that holds both round ends: on
        // a bar 400 wide, 1% would be 4 and is drawn as 6, while 50% is drawn as 200.
        if (m_fraction > 0) {
            painter.setBrush(st::accent);
            painter.drawRoundedRect(
                QRectF(0, 0, std::max(6.0, width() * m_fraction), height()), 3, 3);
        }
    }

private:
    double m_fraction = 0.0;
};

// Makes the labels for titles, notes and messages. Plain text is forced because a QLabel otherwise
// detects rich text by itself, and a changelog or an error message containing markup would then be
// rendered instead of shown as written. Word wrap is on; callers that need a single line turn it
// off again.
QLabel *text(const QString &value, const QColor &colour, double size, int weight = 0,
    QWidget *parent = nullptr)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(st::textStyleSheet(colour, size, weight));
    return label;
}

// Only the two end states have a colour of their own; the remaining icons share the accent through
// the default branch, and so would a new one.
QColor glyphColour(UpdateDialogIcon icon)
{
    switch (icon) {
    case UpdateDialogIcon::done:
        return st::positive;
    case UpdateDialogIcon::error:
        return st::negative;
    default:
        return st::accent;
    }
}

// Maps an icon to the glyph name UpdateGlyphLabel takes. There is no default branch, so a compiler
// that checks enum switches can point out a new icon without a glyph; the last return serves
// values outside the enum.
QString glyphOf(UpdateDialogIcon icon)
{
    switch (icon) {
    case UpdateDialogIcon::systemUpdate:
        return QStringLiteral("system_update");
    case UpdateDialogIcon::download:
        return QStringLiteral("download");
    case UpdateDialogIcon::install:
        return QStringLiteral("install_desktop");
    case UpdateDialogIcon::done:
        return QStringLiteral("check_circle_outline");
    case UpdateDialogIcon::error:
        return QStringLiteral("error_outline");
    }
    return QStringLiteral("system_update");
}

// The buttons that carry the dialog forward get the accent fill. In the looks of
// updateDialogLook() they stand last in their row, which is also where the default button and the
// focus are taken from.
bool isFilled(UpdateDialogButton button)
{
    return button == UpdateDialogButton::updateNow || button == UpdateDialogButton::retry
        || button == UpdateDialogButton::done;
}

QString buttonStyle(UpdateDialogButton button)
{
    // Shared by the filled and the text-only styles. Both keep a transparent border of 2 pixels,
    // so gaining focus only colours it and the button does not change size.
    const QString focus
        = QStringLiteral("QPushButton:focus { border-color: %1; }").arg(st::css(st::accentLight));
    if (isFilled(button))
        return QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid "
                              "transparent; border-radius: %2px; padding: 9px 20px; font-weight: "
                              "600; font-size: %3px; } QPushButton:hover { background: %4; } ")
                   .arg(st::css(st::accent))
                   .arg(st::radiusCard)
                   .arg(st::textLarge)
                   .arg(st::css(st::accentDeep))
            + focus;
    // Cancel and Quit are outlined, which sets them apart from the filled buttons and from the
    // text-only ones below (Later and Close).
    if (button == UpdateDialogButton::cancel || button == UpdateDialogButton::quit)
        return QStringLiteral("QPushButton { background: transparent; color: white; border: 1px "
                              "solid %1; border-radius: %2px; padding: 9px 20px; font-weight: "
                              "600; font-size: %3px; } QPushButton:hover { background: %4; } ")
                   .arg(st::css(st::white(60)))
                   .arg(st::radiusCard)
                   .arg(st::textLarge)
                   .arg(st::css(st::white(14)))
            + QStringLiteral("QPushButton:focus { border: 2px solid %1; }")
                  .arg(st::css(st::accentLight));
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid "
                          "transparent; border-radius: %2px; padding: 9px 16px; font-weight: 600; "
                          "font-size: %3px; } QPushButton:hover { background: %4; color: white; } ")
               .arg(st::css(st::white(190)))
               .arg(st::radiusCard)
               .arg(st::textLarge)
               .arg(st::css(st::white(14)))
        + focus;
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(st::css(st::hairline)));
    return line;
}

} // namespace

UpdateDialog::UpdateDialog(UpdateService &service, Arguments arguments, QWidget *parent)
    : QWidget(parent)
    , m_service(&service)
    , m_arguments(std::move(arguments))
{
    setObjectName(QStringLiteral("updateDialog"));
    // A QWidget subclass does not paint the background and border of its style sheet by itself;
    // without this attribute the panel would have neither. The "#updateDialog" selector keeps the
    // border from being inherited by the widgets inside.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#updateDialog { background: %1; border: 1px solid %2; "
                                 "border-radius: %3px; }")
                      .arg(st::css(st::dialogFill), st::css(st::hairline))
                      .arg(st::radiusSheet));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(22, 20, 16, 16);
    header->setSpacing(14);
    auto *iconBox = new QWidget(this);
    iconBox->setObjectName(QStringLiteral("updateIconBox"));
    iconBox->setFixedSize(44, 44);
    iconBox->setAttribute(Qt::WA_StyledBackground);
    iconBox->setStyleSheet(QStringLiteral("#updateIconBox { background: %1; border-radius: %2px; }")
                               .arg(st::css(st::accentTint))
                               .arg(st::radiusControl));
    auto *iconLayout = new QHBoxLayout(iconBox);
    iconLayout->setContentsMargins(11, 11, 11, 11);
    m_icon = new UpdateGlyphLabel(QStringLiteral("system_update"), st::accent, 22, iconBox);
    iconLayout->addWidget(m_icon);
    header->addWidget(iconBox, 0, Qt::AlignTop);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    m_title = text(QString(), st::primaryText, 18, 700, this);
    // text() turns wrapping on, but the title shares its row with the REQUIRED badge and a stretch
    // and must stay on one line.
    m_title->setWordWrap(false);
    titleRow->addWidget(m_title);
    m_required = new QLabel(QStringLiteral("REQUIRED"), this);
    m_required->setObjectName(QStringLiteral("updateRequired"));
    m_required->setStyleSheet(
        QStringLiteral("#updateRequired { background: %1; color: %2; border-radius: %3px; "
                       "padding: 2px 7px; font-size: %4px; font-weight: 700; }")
            .arg(st::css(st::withAlpha(st::negative, 45)), st::css(st::negative))
            .arg(st::radiusBadge)
            .arg(st::textTiny));
    // The badge and the close cross follow the critical flag, which is fixed for the life of the
    // dialog, so they are set here once and refresh() leaves them alone.
    m_required->setVisible(m_arguments.isCritical);
    titleRow->addWidget(m_required, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    titles->addWidget(text(
        QStringLiteral("Version ") + m_arguments.versionName, st::dimGrey, st::textBody, 0, this));
    header->addLayout(titles, 1);

    m_closeCross = new QPushButton(this);
    m_closeCross->setObjectName(QStringLiteral("updateClose"));
    m_closeCross->setToolTip(QStringLiteral("Close"));
    m_closeCross->setAccessibleName(QStringLiteral("Close"));
    m_closeCross->setFixedSize(32, 32);
    m_closeCross->setCursor(Qt::PointingHandCursor);
    // The cross must not become the default button merely by holding the focus; the default is
    // named through the overlay's setDefaultButton().
    m_closeCross->setAutoDefault(false);
    m_closeCross->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: 2px solid transparent; "
                       "border-radius: %1px; } QPushButton:hover { background: %2; } "
                       "QPushButton:focus { border-color: %3; }")
            .arg(st::radiusCard)
            .arg(st::css(st::white(16)), st::css(st::accentLight)));
    auto *crossLayout = new QHBoxLayout(m_closeCross);
    crossLayout->setContentsMargins(7, 7, 7, 7);
    crossLayout->addWidget(new UpdateGlyphLabel(QStringLiteral("close"), st::iconGrey, 18));
    connect(m_closeCross, &QPushButton::clicked, this, &UpdateDialog::close);
    m_closeCross->setVisible(!m_arguments.isCritical);
    header->addWidget(m_closeCross, 0, Qt::AlignTop);
    column->addLayout(header);

    column->addWidget(divider(this));
    // The body and the button row start empty. Their layouts are kept as members because
    // rebuildBody() and rebuildButtons() clear and refill them, while the header and the dividers
    // stay.
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(22, 18, 22, 18);
    m_bodyLayout->setSpacing(10);
    column->addWidget(m_body);
    column->addWidget(divider(this));
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->setContentsMargins(22, 14, 22, 18);
    m_buttonLayout->setSpacing(10);
    column->addLayout(m_buttonLayout);

    connect(&service, &UpdateService::changed, this, &UpdateDialog::refresh);
    // The first build: m_built is still false, so refresh() fills both the body and the buttons
    // whatever the state is. Title, icon, body layout and button layout must all exist by now.
    refresh();
}

ui::OverlayDialog *UpdateDialog::open(
    QWidget *context, UpdateService &service, Arguments arguments, bool tapOutsideCloses)
{
    // Read before the arguments are moved into the dialog; afterwards the local copy can no longer
    // be relied on.
    const bool critical = arguments.isCritical;
    auto *content = new UpdateDialog(service, std::move(arguments));
    ui::OverlayDialog::Options options;
    options.maximum = QSize(panelWidth, 720);
    options.dismissOnBarrier = tapOutsideCloses && !critical;
    // The constructor has already run refresh(), so the title is that of the present state. It has
    // to be passed here because no overlay was around the content when refresh() tried to name
    // one.
    options.accessibleName = content->titleText();
    ui::OverlayDialog *dialog = ui::OverlayDialog::open(context, content, options);
    if (!dialog)
        return nullptr;
    if (critical)
        dialog->setDismissHandler([] {}); // Escape and the barrier do nothing
    // Set here for the same reason: rebuildButtons() ran before the overlay existed. With a
    // release on offer the last button is "Update Now"; a state without buttons gives no default.
    dialog->setDefaultButton(
        content->m_buttons.isEmpty() ? nullptr : content->m_buttons.last().second);
    // As the dialog shows, it hands its release to the service (which may refuse it).
    QPointer<UpdateDialog> guard(content);
    // Waits for the event loop, so the overlay is returned and the focus placed before the service
    // can answer with a change. The content is the timer's context: if it is destroyed first, the
    // call is dropped.
    QTimer::singleShot(0, content, [guard] {
        if (guard)
            guard->handOverRelease();
    });
    // Focus follows the same choice as the default button. A non-critical dialog that is still
    // checking has no buttons, so the cross takes the focus and the keyboard can still close it.
    if (QPushButton *primary
        = content->m_buttons.isEmpty() ? nullptr : content->m_buttons.last().second)
        primary->setFocus(Qt::PopupFocusReason);
    else if (content->m_closeCross->isVisible())
        content->m_closeCross->setFocus(Qt::PopupFocusReason);
    return dialog;
}

void UpdateDialog::handOverRelease()
{
    // Without an address there is nothing to hand over, and the dialog simply shows the state the
    // service is already in. The digest and the release id are passed on even when absent; judging
    // them is left to the service.
    if (!m_arguments.downloadUrl || !m_service)
        return;
    m_service->acceptRelease(*m_arguments.downloadUrl, m_arguments.fileHash, m_arguments.isCritical,
        m_arguments.changelog, m_arguments.versionName, m_arguments.releaseId);
}

// Hides QWidget::close(), which is not virtual: a call through a QWidget pointer would bypass
// onClose.
void UpdateDialog::close()
{
    if (m_arguments.onClose) {
        // Runs a copy, because the callback may destroy this dialog and, with it, the function
        // stored in m_arguments. Nothing of the dialog is touched after the call, and closing the
        // overlay is then the callback's business.
        auto onClose = m_arguments.onClose;
        onClose();
        return;
    }
    if (ui::OverlayDialog *dialog = ui::OverlayDialog::enclosing(this))
        dialog->close();
}

void UpdateDialog::cancel()
{
    // The reset comes first, since close() may end the life of this dialog. A change announced by
    // the reset can still refresh the dialog before it goes.
    if (m_service)
        m_service->resetDownload();
    close();
}

// Finds a button of the current look, or nullptr when the look does not offer it. The pointer must
// not be kept: the next rebuildButtons() schedules the widget for deletion.
QPushButton *UpdateDialog::button(UpdateDialogButton button) const
{
    for (const auto &[kind, widget] : m_buttons) {
        if (kind == button)
            return widget;
    }
    return nullptr;
}

QString UpdateDialog::titleText() const
{
    return m_title->text();
}

QStringList UpdateDialog::bodyTexts() const
{
    // What the body's layout holds now (earlier bodies may still wait for their deletion).
    QStringList texts;
    // A std::function, because the lambda has to call itself for nested layouts. Rows such as the
    // download's are sub-layouts and are walked item by item; the release notes are a single
    // widget, so their labels are found through findChildren().
    std::function<void(QLayout *)> collect = [&texts, &collect](QLayout *layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (QLayout *inner = item->layout()) {
                collect(inner);
            } else if (QWidget *w = item->widget()) {
                if (auto *label = qobject_cast<QLabel *>(w))
                    texts.append(label->text());
                for (const QLabel *label : w->findChildren<QLabel *>())
                    texts.append(label->text());
            }
        }
    };
    collect(m_bodyLayout);
    texts.removeAll(QString());
    return texts;
}

void UpdateDialog::refresh()
{
    if (!m_service)
        return;
    const UpdateDialogLook look = updateDialogLook(m_service->state(), m_arguments.isCritical);
    // Must be worked out before m_look is overwritten. Going from idle to checking keeps the
    // shape, as both have the same body and no buttons; going from available to downloading
    // changes it.
    const bool sameShape = m_built && look.body == m_look.body && look.buttons == m_look.buttons;
    m_look = look;
    m_title->setText(look.title);
    m_icon->setGlyph(glyphOf(look.icon), glyphColour(look.icon));
    if (ui::OverlayDialog *dialog = ui::OverlayDialog::enclosing(this))
        dialog->setAccessibleName(look.title);
    if (sameShape && look.body == UpdateDialogBody::downloading) {
        // Only the figures move while the package arrives.
        m_percent->setText(progressPercentText(m_service->progressPercent()));
        // The cast holds because a built downloading body has set m_bar to a ProgressLine. That
        // class has no Q_OBJECT, so qobject_cast is not possible. Updating in place also spares
        // Cancel from being replaced, and losing the focus, at each step of progress.
        static_cast<ProgressLine *>(m_bar)->setFraction(m_service->progressPercent() / 100.0);
        return;
    }
    // An error body is rebuilt even in the same shape, since a second failure may bring another
    // message. Its buttons are kept.
    if (sameShape && look.body != UpdateDialogBody::error)
        return;
    // Recorded before the rebuild, which may remove the button that has the focus. Afterwards the
    // focus is moved only if it was in this dialog or nowhere, so a change in the service does not
    // pull it away from another widget.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    rebuildBody();
    if (!sameShape)
        rebuildButtons();
    m_built = true;
    if (hadFocus || !QApplication::focusWidget()) {
        ui::OverlayDialog *dialog = ui::OverlayDialog::enclosing(this);
        if (stopsTheTransfer(m_look) && dialog) {
            // Cancel and Quit come up under the key that pressed "Update Now": a second press
            // must not stop what the first one started. The focus waits on the dialog.
            dialog->setFocus(Qt::OtherFocusReason);
        } else if (!m_buttons.isEmpty())
            m_buttons.last().second->setFocus(Qt::OtherFocusReason);
        else if (m_closeCross->isVisible())
            m_closeCross->setFocus(Qt::OtherFocusReason);
    }
}

// Returns a widget without a parent, which the caller must adopt. The labels are also made without
// one; they get it when their row's layout is added to a layout that belongs to a widget.
QWidget *UpdateDialog::makeReleaseNotes()
{
    auto *notes = new QWidget;
    auto *layout = new QVBoxLayout(notes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (m_arguments.sizeText) {
        auto *size = new QHBoxLayout;
        size->setSpacing(8);
        size->addWidget(new UpdateGlyphLabel(QStringLiteral("archive"), st::dimGrey, 16));
        size->addWidget(text(*m_arguments.sizeText, st::dimGrey, st::textBody));
        size->addStretch(1);
        layout->addLayout(size);
    }
    const QStringList lines = changelogLines(m_arguments.changelog);
    // Covers an absent changelog as well as one with nothing but blank lines, because
    // changelogLines() gives an empty list for both.
    if (lines.isEmpty()) {
        layout->addWidget(text(QStringLiteral("Bug fixes and performance improvements."),
            st::white(190), st::textLarge));
        return notes;
    }
    auto *heading = text(QStringLiteral("WHAT'S NEW"), st::white(110), st::textCaption, 700);
    QFont font = heading->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    heading->setFont(font);
    layout->addWidget(heading);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 6, 0);
    rows->setSpacing(8);
    for (const QString &line : lines) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *dot = new QWidget;
        dot->setFixedSize(6, 6);
        dot->setAttribute(Qt::WA_StyledBackground);
        dot->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 3px;").arg(st::css(st::accent)));
        auto *dotBox = new QVBoxLayout;
        // The margin lowers the dot towards the middle of the first text line, and the stretch
        // below holds it there when the text wraps; otherwise the dot would drift to the middle of
        // a tall row.
        dotBox->setContentsMargins(0, 7, 0, 0);
        dotBox->addWidget(dot);
        dotBox->addStretch(1);
        row->addLayout(dotBox);
        row->addWidget(text(line, st::white(215), st::textLarge), 1);
        rows->addLayout(row);
    }
    rows->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("updateNotes"));
    // Has to come before the fills are turned off, because setWidget() turns the list's fill on.
    scroll->setWidget(list);
    // The page shows through (the scroll area turned the fills on).
    list->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // Gives the list the width of the viewport, so long lines wrap. This matters because the
    // horizontal bar is off and wider text could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(st::transparentScrollAreaStyleSheet());
    // The list scrolls once it is taller than 160.
    list->adjustSize();
    // Takes the list's own height up to the limit: 90 stays 90, 400 becomes 160. A short list thus
    // leaves no empty space below it.
    scroll->setFixedHeight(std::min(160, list->sizeHint().height()));
    layout->addWidget(scroll);
    return notes;
}

void UpdateDialog::rebuildBody()
{
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        // A sub-layout is its own item; its widgets are the body's children (deleted below).
        delete item;
    }
    // Catches the widgets that sat in sub-layouts. deleteLater() leaves the list of children
    // unchanged during the loop, where a direct delete would alter it. The body's layout is a
    // child too, but it is no widget, so it survives for the refill.
    for (QObject *child : m_body->children()) {
        if (auto *w = qobject_cast<QWidget *>(child))
            w->deleteLater();
    }
    // Both would point at widgets about to be deleted. Only the downloading body sets them again,
    // and refresh() uses them only with that body.
    m_percent = nullptr;
    m_bar = nullptr;
    // The shared form of the installing and completed bodies: a large glyph over a heading and a
    // line of detail, all centred.
    auto centred
        = [this](QString glyph, const QColor &colour, const QString &title, const QString &detail) {
              auto *box = new QWidget(m_body);
              auto *layout = new QVBoxLayout(box);
              layout->setContentsMargins(0, 6, 0, 6);
              layout->setSpacing(8);
              layout->addWidget(new UpdateGlyphLabel(glyph, colour, 40, box), 0, Qt::AlignHCenter);
              auto *heading = text(title, st::primaryText, st::textHeading, 600, box);
              heading->setAlignment(Qt::AlignHCenter);
              layout->addWidget(heading);
              auto *line = text(detail, st::dimGrey, st::textBody, 0, box);
              line->setAlignment(Qt::AlignHCenter);
              layout->addWidget(line);
              m_bodyLayout->addWidget(box);
          };
    switch (m_look.body) {
    case UpdateDialogBody::checking: {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new ui::LoadingSpinner(18, st::accent, 2.0, m_body));
        row->addWidget(
            text(QStringLiteral("Checking for updates…"), st::white(200), st::textLarge, 0, m_body),
            1);
        m_bodyLayout->addLayout(row);
        break;
    }
    case UpdateDialogBody::releaseNotes: {
        QWidget *notes = makeReleaseNotes();
        notes->setParent(m_body);
        m_bodyLayout->addWidget(notes);
        break;
    }
    case UpdateDialogBody::downloading: {
        auto *row = new QHBoxLayout;
        row->addWidget(
            text(QStringLiteral("Downloading…"), st::white(215), st::textLarge, 0, m_body));
        row->addStretch(1);
        // Kept, like the bar below, so that refresh() can move the figures without a rebuild. The
        // starting value is read from the service, so a dialog opened in mid-download begins at
        // the right place.
        m_percent = text(progressPercentText(m_service->progressPercent()), st::primaryText,
            st::textLarge, 600, m_body);
        m_percent->setWordWrap(false);
        row->addWidget(m_percent);
        m_bodyLayout->addLayout(row);
        auto *bar = new ProgressLine(m_body);
        bar->setFraction(m_service->progressPercent() / 100.0);
        m_bar = bar;
        m_bodyLayout->addWidget(bar);
        break;
    }
    case UpdateDialogBody::installing:
        centred(QStringLiteral("install_desktop"), st::accent, QStringLiteral("Installing update…"),
            QStringLiteral("Please wait while the update is being installed."));
        break;
    case UpdateDialogBody::completed:
        centred(QStringLiteral("check_circle_outline"), st::positive,
            QStringLiteral("Update installed"),
            QStringLiteral("Navro has been updated successfully."));
        break;
    case UpdateDialogBody::error: {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(
            new UpdateGlyphLabel(QStringLiteral("error_outline"), st::negative, 24, m_body), 0,
            Qt::AlignTop);
        // A missing and an empty message are treated alike, so the error body is never just an
        // icon.
        const std::optional<QString> message = m_service->errorMessage();
        row->addWidget(
            text(message && !message->isEmpty() ? *message
                                                : QStringLiteral("An unknown error occurred."),
                st::white(215), st::textLarge, 0, m_body),
            1);
        m_bodyLayout->addLayout(row);
        break;
    }
    }
}

void UpdateDialog::rebuildButtons()
{
    // Deferred deletion, because a press can lead back here through the service's change signal
    // while the pressed button is still delivering its click. Deleting it at once would destroy
    // the sender in use.
    for (const auto &[kind, widget] : std::as_const(m_buttons))
        widget->deleteLater();
    m_buttons.clear();
    // The layout items do not own the buttons, so they are deleted separately, along with the old
    // stretch. A stretch left behind would add up with each rebuild.
    while (QLayoutItem *item = m_buttonLayout->takeAt(0))
        delete item;
    // Pushes the buttons to the right edge, with the last one outermost.
    m_buttonLayout->addStretch(1);
    for (UpdateDialogButton kind : std::as_const(m_look.buttons)) {
        auto *button = new QPushButton(updateDialogButtonLabel(kind), this);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setStyleSheet(buttonStyle(kind));
        connect(button, &QPushButton::clicked, this, [this, kind] { press(kind); });
        m_buttonLayout->addWidget(button);
        m_buttons.append({kind, button});
    }
    // Replaces the default on each rebuild, as the old one is on its way out. In the constructor's
    // first run there is no overlay yet, and open() makes this choice instead.
    if (ui::OverlayDialog *dialog = ui::OverlayDialog::enclosing(this))
        dialog->setDefaultButton(
            m_buttons.isEmpty() || stopsTheTransfer(m_look) ? nullptr : m_buttons.last().second);
}

void UpdateDialog::press(UpdateDialogButton button)
{
    if (!m_service)
        return;
    switch (button) {
    case UpdateDialogButton::later:
    case UpdateDialogButton::close:
    case UpdateDialogButton::done:
        close();
        return;
    case UpdateDialogButton::updateNow:
    case UpdateDialogButton::retry:
        // A retry takes the same path as the first attempt. The dialog stays open, and progress,
        // completion or failure reach it through the change signal rather than as a result of this
        // call.
        detached(m_service->downloadAndInstall());
        return;
    case UpdateDialogButton::cancel:
        cancel();
        return;
    case UpdateDialogButton::quit:
        m_service->endApplication();
        return;
    }
}

} // namespace navro
