/*
 * Builds the player's modal dialogs: each opener gets a frame from dialogFrame, fills its body and
 * passes the frame to ModalPanel::open, whose panel it returns. Widgets take their starting values
 * from the controller once, while the dialog is built, and send changes back through its setters;
 * nothing here refreshes an open dialog when the controller changes elsewhere. The click and
 * slider handlers hold the controller in a QPointer, so they skip it once it is destroyed. A speed
 * or subtitle row closes its panel on a click, while the advanced options apply at once and stay
 * open.
 */
#include "app/playback/player_dialogs.h"

#include "app/playback/modal_panel.h"
#include "app/playback/playback_style.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_icon_button.h"
#include "app/ui/icon_set.h"
#include "app/ui/jump_slider.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace navro::playback {

namespace {

// Starts from the label's own font, so the family is kept and just size and weight change. Plain
// text format keeps any markup in `s` from being interpreted.
QLabel *text(const QString &s, int px, int weight, QColor colour, QWidget *parent)
{
    auto *l = new QLabel(s, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

// setPixelSize takes whole pixels, so a fractional style size is rounded first: 13.5 becomes 14.
QLabel *text(const QString &s, const ui::TextStyle &style, QWidget *parent)
{
    return text(s, qRound(style.size), int(style.weight), style.colour, parent);
}

// Enter and Return press a focused button, as Space does.
bool pressesOnEnter(QAbstractButton *button, QKeyEvent *event)
{
    // Auto-repeat is left out so that holding the key down gives one click. On false the caller
    // passes the key to QAbstractButton, which still handles Space.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || event->isAutoRepeat()
        || !button->isEnabled())
        return false;
    // The button shows as pressed and emits clicked a moment later from a timer, so a handler that
    // closes the dialog does not run inside keyPressEvent.
    button->animateClick();
    return true;
}

// One choice row: an optional leading mark, a label and an optional trailing check.
class ChoiceRow : public QAbstractButton
{
public:
    enum class Mark { None, RadioOn, RadioOff, Check };
    // The selection is fixed here and a click does not change it. That is enough because the
    // dialogs close on a click and build new rows the next time.
    ChoiceRow(
        const QString &label, Mark leading, bool trailingCheck, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_leading(leading)
        , m_check(trailingCheck)
        , m_selected(selected)
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the row when the pointer enters or leaves; the underMouse() fill in
        // paintEvent would otherwise go stale.
        setAttribute(Qt::WA_Hover);
        setFixedHeight(48);
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (pressesOnEnter(this, event))
            return;
        QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the outline off the widget's very edge, where more of the
        // focus stroke would be clipped.
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusControl,
            ui::style::radiusControl);
        p.fillPath(path, underMouse() || hasFocus() ? ui::style::white(18) : ui::style::white(8));
        if (hasFocus()) {
            p.setPen(QPen(ui::style::accentLight, ui::style::focusRingWidth));
            p.drawPath(path);
        }
        // Left edge of the label: 16 without a mark, or 46 with a radio ring, which is 18 wide and
        // followed by a gap of 12.
        double x = 16;
        if (m_leading == Mark::RadioOn || m_leading == Mark::RadioOff) {
            const QRectF ring(x, height() / 2.0 - 9, 18, 18);
            p.setPen(QPen(m_leading == Mark::RadioOn ? style::violet : ui::style::white(150), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(ring);
            if (m_leading == Mark::RadioOn) {
                // Insetting the 18 px ring by 4.5 on each side leaves a 9 px dot in its centre.
                p.setPen(Qt::NoPen);
                p.setBrush(style::violet);
                p.drawEllipse(ring.adjusted(4.5, 4.5, -4.5, -4.5));
            }
            x += 30;
        }
        QFont f = font();
        f.setPixelSize(ui::style::textHeading);
        f.setWeight(m_selected ? QFont::Bold : QFont::Medium);
        p.setFont(f);
        // Violet text needs a leading mark as well as the selection. A selected speed row, which
        // has no mark, stands out by its bold label and its check instead.
        p.setPen(m_selected && m_leading != Mark::None ? style::violet : ui::style::primaryText);
        // The 48 px on the right are kept free whether or not a check is drawn. In a row 400 wide
        // with x at 16, the label ends at 352 and the check covers 360 to 382.
        p.drawText(
            QRectF(x, 0, width() - x - 48, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (m_check && m_selected)
            ui::IconSet::paint(p, QStringLiteral("check"),
                QRectF(width() - 40, height() / 2.0 - 11, 22, 22), style::violet);
    }

private:
    Mark m_leading;
    bool m_check;
    bool m_selected;
};

// A 36 px colour swatch; the chosen one has a 3 px white ring and a glow of its colour.
class SubtitleSwatch : public QAbstractButton
{
public:
    // A swatch knows nothing of its neighbours; openAdvancedOptionsDialog keeps a single one
    // checked.
    SubtitleSwatch(QColor colour, QWidget *parent)
        : QAbstractButton(parent)
        , m_colour(colour)
    {
        setCheckable(true);
        // The 48 px box is larger than the disc so that the glow (radius 24) and the focus ring
        // (radius 23) fit inside it.
        setFixedSize(48, 48);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(colour.name());
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (pressesOnEnter(this, event))
            return;
        QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        if (hasFocus()) {
            p.setPen(QPen(ui::style::accentLight, ui::style::focusRingWidth));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, 23, 23);
        }
        if (isChecked()) {
            // The glow is even up to 0.6 of 24, which is 14.4 and hidden under the disc, then
            // fades to nothing at 24. What shows is the band outside the white ring, starting at
            // radius 18 with an alpha of about 0.375.
            QRadialGradient glow(c, 24);
            glow.setColorAt(0.6, ui::style::withAlphaF(m_colour, 0.6));
            glow.setColorAt(1.0, ui::style::withAlphaF(m_colour, 0.0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(c, 24, 24);
        }
        // The 3 px pen is centred on radius 16.5, so it covers 15 to 18 and brings the chosen
        // swatch to 36 px across. Without the pen the disc is 33 px.
        p.setPen(isChecked() ? QPen(ui::style::white(255), 3) : Qt::NoPen);
        p.setBrush(m_colour);
        p.drawEllipse(c, 16.5, 16.5);
    }

private:
    QColor m_colour;
};

// Returns a frame with no parent, for the caller to hand to ModalPanel::open. `*body` is set to an
// empty widget inside it, which the caller must give a layout. The title bar is built here so that
// the dialogs share it.
QWidget *dialogFrame(const QString &title, QString icon, QWidget **body, ModalPanel **panelOut,
    std::function<void()> onClose)
{
    Q_UNUSED(panelOut);
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(22, 18, 22, 22);
    column->setSpacing(14);
    auto *header = new QHBoxLayout;
    auto *iconButton = new PlayerIconButton(icon, {24, 22}, QString(), frame);
    // The button serves as a picture here, so the mouse passes through it.
    iconButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    iconButton->setIconColour(style::violet);
    header->addWidget(iconButton);
    header->addSpacing(8);
    header->addWidget(text(title, ui::text::sectionTitle.withWeight(QFont::DemiBold), frame), 1);
    // An empty function tests false, so a caller passing {} gets a header without a close button.
    if (onClose) {
        auto *close = new PlayerIconButton(
            QStringLiteral("close"), {32, 18}, QStringLiteral("Close"), frame);
        QObject::connect(close, &QAbstractButton::clicked, frame, onClose);
        header->addWidget(close);
    }
    column->addLayout(header);
    *body = new QWidget(frame);
    column->addWidget(*body, 1);
    return frame;
}

} // namespace

ModalPanel *openPlaybackSpeedDialog(QWidget *context, PlayerController *controller)
{
    QWidget *body = nullptr;
    QWidget *frame = dialogFrame(
        QStringLiteral("Playback Speed"), QStringLiteral("speed"), &body, nullptr, {});
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    // The panel is opened before the rows exist because their click handlers capture it and use it
    // as the connection's context, which drops the connections when the panel is destroyed.
    ModalPanel *panel = ModalPanel::open(context, frame, QSize(460, 460));
    if (!panel)
        return nullptr;
    QPointer<PlayerController> target(controller);
    // These speeds are all exact in binary, so the == below is reliable for them. A controller
    // speed outside the list, such as 1.1, leaves no row checked.
    for (const double speed : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0}) {
        auto *row = new ChoiceRow(PlayerController::speedLabel(speed), ChoiceRow::Mark::None, true,
            speed == controller->speed, body);
        QObject::connect(row, &QAbstractButton::clicked, panel, [panel, target, speed] {
            if (target)
                target->setPlaybackSpeed(speed);
            panel->close();
        });
        rows->addWidget(row);
    }
    return panel;
}

ModalPanel *openSubtitlesDialog(QWidget *context, PlayerController *controller)
{
    QWidget *body = nullptr;
    QWidget *frame
        = dialogFrame(QStringLiteral("Subtitles"), QStringLiteral("subtitles"), &body, nullptr, {});
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    ModalPanel *panel = ModalPanel::open(context, frame, QSize(560, 520));
    if (!panel)
        return nullptr;
    QPointer<PlayerController> target(controller);
    // The position in this list is the value compared with subtitleChoice and passed to
    // selectSubtitle: 0 is Off, 1 Sinhala, 2 English. Reordering the labels would change what each
    // row selects.
    const QStringList labels {QStringLiteral("Off"), QStringLiteral("Sinhala \U0001F1F1\U0001F1F0"),
        QStringLiteral("English \U0001F1EC\U0001F1E7")};
    for (int i = 0; i < labels.size(); ++i) {
        const bool selected = controller->subtitleChoice == i;
        auto *row = new ChoiceRow(labels.at(i),
            selected ? ChoiceRow::Mark::RadioOn : ChoiceRow::Mark::RadioOff, false, selected, body);
        // The panel is told to close before the choice is passed on, so whatever selectSubtitle
        // sets off comes after that call.
        QObject::connect(row, &QAbstractButton::clicked, panel, [panel, target, i] {
            panel->close();
            if (target)
                target->selectSubtitle(i);
        });
        rows->addWidget(row);
    }
    return panel;
}

ModalPanel *openAdvancedOptionsDialog(QWidget *context, PlayerController *controller)
{
    QWidget *body = nullptr;
    // The close callback is needed before the panel exists, so both share this holder, which is
    // filled at the end of the function. Until then, or once the panel is destroyed, the pointer
    // is null and the callback does nothing.
    auto closeHolder = std::make_shared<QPointer<ModalPanel>>();
    QWidget *frame = dialogFrame(QStringLiteral("Advanced Options"), QStringLiteral("settings"),
        &body, nullptr, [closeHolder] {
            if (*closeHolder)
                (*closeHolder)->close();
        });
    // The body scrolls when the window leaves the dialog less room than it needs.
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("advancedOptionsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which is why the horizontal scroll bar can be off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet()
        + QStringLiteral("QScrollArea > QWidget > QWidget { background: transparent; }"));
    bodyLayout->addWidget(scroll);
    auto *inner = new QWidget(scroll);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(text(
        QStringLiteral("SUBTITLE APPEARANCE"), ui::style::textSmall, 700, style::violet, inner));
    auto *card = new QWidget(inner);
    card->setObjectName(QStringLiteral("appearanceCard"));
    // The #appearanceCard selector limits the background and rounded corners to the card; a bare
    // rule would also reach the labels and sliders inside it.
    card->setStyleSheet(QStringLiteral("#appearanceCard { background: %1; border-radius: %2px; }")
                            .arg(ui::style::css(ui::style::faintFill))
                            .arg(ui::style::radiusPanel));
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 14, 16, 16);
    QPointer<PlayerController> target(controller);

    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(
        text(QStringLiteral("Size"), ui::style::textLarge, 500, ui::style::primaryText, card));
    auto *sizeValue = text(QString::number(qRound(controller->subtitleSize)), ui::style::textLarge,
        600, style::violet, card);
    sizeRow->addStretch(1);
    sizeRow->addWidget(sizeValue);
    cardColumn->addLayout(sizeRow);
    const QString sliderLook
        = ui::style::sliderStyleSheet(4, 14, style::violet, ui::style::white(51));
    auto *size = new ui::JumpSlider(card);
    size->setStyleSheet(sliderLook);
    // Eighteen steps of 2 px: step 0 is size 14 and step 17 is 14 + 34 = 48. The handler below
    // uses the same formula, so range and formula must change together.
    size->setRange(0, 17);
    // Set before valueChanged is connected, so opening the dialog does not write a rounded size
    // back. A size of 25 gives 5.5, which rounds to step 6, while the label still reads 25 until
    // the slider moves.
    size->setValue(qRound((controller->subtitleSize - 14) / 2));
    QObject::connect(size, &QSlider::valueChanged, card, [target, sizeValue](int step) {
        const double value = 14 + step * 2;
        sizeValue->setText(QString::number(qRound(value)));
        if (target)
            target->setSubtitleSize(value);
    });
    cardColumn->addWidget(size);

    cardColumn->addWidget(text(QStringLiteral("Vertical Position"), ui::style::textLarge, 500,
        ui::style::primaryText, card));
    auto *bottom = new ui::JumpSlider(card);
    bottom->setStyleSheet(sliderLook);
    // Maps 0 to 1000 onto positions from 0.05 to 0.80. A stored 0.2 gives 0.15 / 0.75 * 1000 =
    // 200, and the handler turns 200 back into 0.2.
    bottom->setRange(0, 1000);
    bottom->setValue(qRound((controller->subtitleBottom - 0.05) / 0.75 * 1000));
    QObject::connect(bottom, &QSlider::valueChanged, card, [target](int v) {
        if (target)
            target->setSubtitleBottom(0.05 + v / 1000.0 * 0.75);
    });
    cardColumn->addWidget(bottom);

    cardColumn->addWidget(
        text(QStringLiteral("Color"), ui::style::textLarge, 500, ui::style::primaryText, card));
    auto *swatches = new QHBoxLayout;
    const QList<QColor> colours {style::subtitleWhite, style::subtitleYellow, style::subtitleGreen,
        style::subtitleOrange, style::subtitleCyan};
    QList<QAbstractButton *> buttons;
    for (const QColor &colour : colours) {
        auto *swatch = new SubtitleSwatch(colour, card);
        // A stored colour that is not in the list leaves all the swatches unchecked.
        swatch->setChecked(colour == controller->subtitleColour);
        QObject::connect(swatch, &QAbstractButton::clicked, card, [target, colour] {
            if (target)
                target->setSubtitleColour(colour);
        });
        buttons << swatch;
        swatches->addWidget(swatch);
    }
    // A second loop, because each handler copies the list and must get it complete. Clicking the
    // chosen swatch toggles it off first; this handler then checks it again and clears the others.
    for (QAbstractButton *b : std::as_const(buttons)) {
        QObject::connect(b, &QAbstractButton::clicked, card, [buttons, b] {
            for (QAbstractButton *other : buttons)
                other->setChecked(other == b);
        });
    }
    swatches->addStretch(1);
    cardColumn->addLayout(swatches);
    column->addWidget(card);
    column->addStretch(1);
    // Hands `inner` to the scroll area, which owns it from here on. Its layout is already in
    // place, as QScrollArea expects.
    scroll->setWidget(inner);
    // Tab goes straight to the controls instead of stopping at the scroll area.
    scroll->setFocusPolicy(Qt::NoFocus);
    // A control reached by the keyboard scrolls into view.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget *, QWidget *now) {
        // The signal covers the whole application, and `now` is null when focus leaves it, so
        // focus changes outside this dialog's content are filtered out.
        if (now && scroll->widget() && scroll->widget()->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });

    // Leaves 140 px of the window free, with a height between 300 and 720: a window of 1000 gives
    // 720, one of 700 gives 560, and one of 400 gives 260, raised to 300 below.
    const int height = std::min(720, context->window()->height() - 140);
    ModalPanel *panel = ModalPanel::open(context, frame, QSize(720, std::max(300, height)));
    *closeHolder = panel;
    return panel;
}

} // namespace navro::playback
