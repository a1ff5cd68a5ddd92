/*
 * Builds the feedback screen: a bug form, a feature form and a list of the user's own submissions,
 * switched by tabs. Each form checks its fields, asks the lookup for the service, sends the texts
 * and reports the outcome in a toast. The list is fetched when its tab opens and rebuilt in full
 * from the stored answer whenever the filter or the loading state changes. The network steps are
 * coroutines that may resume after the screen is gone, so each checks a guarded pointer before it
 * touches a member.
 */
#include "app/settings/feedback_screen.h"

#include "app/catalog/segmented_selector.h"
#include "app/core/common/detached.h"
#include "app/library/content_request_service.h"
#include "app/settings/feedback_rules.h"
#include "app/settings/settings_dialogs.h"
#include "app/settings/settings_glyphs.h"
#include "app/settings/settings_page_header.h"
#include "app/ui/focus_ring_frame.h"
#include "app/ui/form_field_label.h"
#include "app/ui/form_text_field.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace navro::settings {

namespace st = ui::style;

namespace {

const QColor bugRed {0xEF, 0x44, 0x44};
const QColor ideaViolet {0x8B, 0x5C, 0xF6};
const QColor ideaAmber {0xF5, 0x9E, 0x0B};

QLabel *text(const QString &value, const QColor &colour, double size, int weight = 0)
{
    return settings::settingsLabel(value, colour, size, weight, true);
}

// The message is read as UTF-8, and it ends up in the error toasts of both forms.
QString failureText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// A chip of the priority row and of the filter bar: a dot (priority) or a count (filter) beside
// the label, tinted while selected. Space and Enter press it.
class ChoiceChip : public QAbstractButton
{
public:
    // The constructor settles whether the chip has a dot; a count appears only once setCount is
    // called. The fixed height of 34 is twice the corner radius of 17 used in painting, which
    // gives the round ends.
    ChoiceChip(const QString &label, const QColor &colour, bool withDot, QWidget *parent)
        : QAbstractButton(parent)
        , m_colour(colour)
        , m_dot(withDot)
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(34);
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        // The tint alone would tell a screen reader nothing, so the state is also given as the
        // accessible description.
        setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
        update();
    }
    bool isSelected() const { return m_selected; }
    // A count of 0 is drawn too; only the initial -1 hides the pill. The width depends on the
    // digits, so the layout has to be told as well as the painter.
    void setCount(int count)
    {
        m_count = count;
        updateGeometry();
        update();
    }
    // The width must follow the same steps as paintEvent, or the text is cut off. With a label 20
    // wide and a count 8 wide it is 28 + 20 + 10 + 8 + 12 = 78: 14 at each end, the label, the gap
    // and the pill.
    QSize sizeHint() const override
    {
        QFont font = this->font();
        font.setPixelSize(st::textBody);
        // Measured in the heavier weight even while unselected, so the chip keeps its width when
        // it is selected and its neighbours do not move.
        font.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(font);
        int w = 28 + metrics.horizontalAdvance(text());
        if (m_dot)
            w += 16;
        if (m_count >= 0)
            w += 10 + metrics.horizontalAdvance(QString::number(m_count)) + 12;
        return {w, 34};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pulled in by one pixel so that the outline, which is centred on the edge, is not clipped
        // by the widget's bounds.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(m_selected ? st::withAlpha(m_colour, 150) : st::white(24), 1));
        painter.setBrush(m_selected ? st::withAlpha(m_colour, 40) : st::white(m_hovered ? 12 : 6));
        painter.drawRoundedRect(box, 17, 17);
        // The ring is drawn over the outline on the same box, so focus stays visible whether or
        // not the chip is selected.
        if (hasFocus()) {
            painter.setPen(QPen(st::accentLight, st::focusRingWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 17, 17);
        }
        QFont font = this->font();
        font.setPixelSize(st::textBody);
        // The weight has to be set before the metrics below are taken, because the count pill is
        // placed by the width of the label as it is really drawn.
        font.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        int x = 14;
        if (m_dot) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_selected ? m_colour : st::white(90));
            painter.drawEllipse(QPointF(x + 4, height() / 2.0), 4, 4);
            // Moves the label past the dot: 8 for its width and 8 for the gap, the same 16 that
            // sizeHint adds.
            x += 16;
        }
        // The dot was drawn without a pen, and text needs one, so the pen is set again here.
        painter.setPen(m_selected ? st::primaryText : st::white(190));
        const QFontMetrics metrics(font);
        painter.drawText(QRect(x, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (m_count >= 0) {
            x += metrics.horizontalAdvance(text()) + 10;
            const QString count = QString::number(m_count);
            // The pill grows with its digits, with 6 of room on each side, and must match the 12
            // added in sizeHint.
            const int w = metrics.horizontalAdvance(count) + 12;
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_selected ? st::withAlpha(m_colour, 90) : st::white(20));
            painter.drawRoundedRect(QRectF(x, (height() - 20) / 2.0, w, 20), 10, 10);
            painter.setPen(st::primaryText);
            painter.drawText(QRect(x, 0, w, height()), Qt::AlignCenter, count);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // The base button reacts to Space by itself. Return and the keypad's Enter are added here
        // and go through click(), so they emit the same signal as the mouse.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void enterEvent(QEnterEvent *event) override
    {
        // The hover state is kept by hand because the chip paints itself and no style sheet
        // supplies a hover look.
        m_hovered = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        m_hovered = false;
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    QColor m_colour;
    bool m_dot;
    bool m_selected = false;
    bool m_hovered = false;
    int m_count = -1;
};

// The caller owns the returned widget until a layout or parent takes it. The name is both the
// object name and the style selector, so the fill and border reach this widget but not the labels
// inside it.
QWidget *card(const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    // A plain widget needs this attribute to paint the background and border of its style sheet.
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: "
                                    "%4px; }")
                         .arg(name, st::css(st::panelFill), st::css(st::hairline))
                         .arg(st::radiusLargeCard));
    return w;
}

QPushButton *smallButton(const QString &label)
{
    auto *button = new QPushButton(label);
    button->setCursor(Qt::PointingHandCursor);
    // Without this, the button could become the default button of a surrounding dialog and answer
    // Enter pressed elsewhere.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    // The border is always 2 wide and merely transparent without focus, so gaining focus changes
    // its colour and not the button's size.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid transparent; "
                       "border-radius: %2px; padding: 7px 14px; font-size: %3px; font-weight: 600; "
                       "} QPushButton:hover { background: %4; } QPushButton:disabled { color: %5; "
                       "} QPushButton:focus { border-color: %6; }")
            .arg(st::css(st::white(14)))
            .arg(st::radiusCard)
            .arg(st::textBody)
            .arg(st::css(st::white(24)), st::css(st::white(110)), st::css(st::accentLight)));
    return button;
}

// One submission: kind, priority and status, title, description, review progress, the
// moderator's note and the date.
QWidget *submissionCard(const QJsonObject &json)
{
    // All defaults are applied here, so the code below handles only the members that may really be
    // absent: title, priority and note.
    const Submission s = Submission::fromJson(json);
    const SubmissionStatusStyle status = submissionStatusStyle(s.status);
    QWidget *box = card(QStringLiteral("submissionCard"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    // Any type other than exactly "bug" is shown as a feature idea, including a missing one.
    const bool bug = s.type == QLatin1String("bug");
    top->addWidget(new GlyphLabel(bug ? QStringLiteral("bug_report") : QStringLiteral("lightbulb"),
        bug ? bugRed : ideaAmber, 16));
    top->addWidget(text(bug ? QStringLiteral("Bug Report") : QStringLiteral("Feature Idea"),
        bug ? bugRed : ideaAmber, st::textSmall, 600));
    // An empty priority is treated like a missing one, so no blank pill appears.
    if (s.priority && !s.priority->isEmpty()) {
        const QColor colour = submissionPriorityColor(*s.priority);
        auto *pill = new QLabel(s.priority->toUpper());
        pill->setObjectName(QStringLiteral("priorityPill"));
        // The priority comes from the service, so markup in it must show as typed and not be
        // rendered.
        pill->setTextFormat(Qt::PlainText);
        pill->setStyleSheet(QStringLiteral("#priorityPill { background: %1; color: %2; "
                                           "border-radius: 9px; padding: 2px 8px; font-size: "
                                           "%3px; font-weight: 700; }")
                                .arg(st::css(st::withAlpha(colour, 40)), st::css(colour))
                                .arg(st::textTiny));
        top->addWidget(pill);
    }
    // Pushes the status pill to the right edge, whether or not there is a priority pill.
    top->addStretch(1);
    auto *statusPill = new QLabel(QStringLiteral("●  ") + status.label);
    statusPill->setObjectName(QStringLiteral("statusPill"));
    statusPill->setTextFormat(Qt::PlainText);
    statusPill->setStyleSheet(
        QStringLiteral("#statusPill { background: %1; color: %2; "
                       "border-radius: 11px; padding: 3px 10px; font-size: "
                       "%3px; font-weight: 600; }")
            .arg(st::css(st::withAlpha(status.colour, 36)), st::css(status.colour))
            .arg(st::textSmall));
    top->addWidget(statusPill);
    column->addLayout(top);
    auto *title
        = text(s.title.value_or(QStringLiteral("Untitled")), st::primaryText, st::textHeading, 600);
    // cardTitles finds the title by this object name; renaming it here alone would leave that list
    // empty.
    title->setObjectName(QStringLiteral("submissionTitle"));
    column->addWidget(title);
    if (!s.description.isEmpty())
        column->addWidget(text(s.description, st::white(170), st::textBody));
    auto *progressRow = new QHBoxLayout;
    progressRow->addWidget(text(QStringLiteral("Review Progress"), st::white(140), st::textSmall));
    progressRow->addStretch(1);
    auto *percent
        = text(QString::number(s.progress) + QLatin1Char('%'), status.colour, st::textSmall, 700);
    // Keeps the number and its percent sign on one line at the end of the row.
    percent->setWordWrap(false);
    progressRow->addWidget(percent);
    column->addLayout(progressRow);
    auto *track = new QWidget;
    track->setObjectName(QStringLiteral("progressTrack"));
    track->setFixedHeight(4);
    track->setAttribute(Qt::WA_StyledBackground);
    track->setStyleSheet(QStringLiteral("#progressTrack { background: %1; border-radius: 2px; }")
                             .arg(st::css(st::white(18))));
    // The fill is a child of the track and in no layout, so its geometry has to be set by hand
    // whenever the track changes size.
    auto *fill = new QWidget(track);
    fill->setObjectName(QStringLiteral("progressFill"));
    fill->setAttribute(Qt::WA_StyledBackground);
    fill->setStyleSheet(QStringLiteral("#progressFill { background: %1; border-radius: 2px; }")
                            .arg(st::css(status.colour)));
    const double fraction = s.progress / 100.0;
    // The track has no final width yet, so the fill starts at 0 and gets its width from the first
    // resize event.
    fill->setGeometry(0, 0, 0, 4);
    // Keeps the fill at its share of the track. As a child of the track it is deleted along with
    // it, which is why the pointer returned by new is not kept.
    class TrackWatcher : public QObject
    {
    public:
        TrackWatcher(QWidget *track, QWidget *fill, double fraction)
            : QObject(track)
            , m_fill(fill)
            , m_fraction(fraction)
        {
            track->installEventFilter(this);
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Resize) {
                auto *w = static_cast<QWidget *>(watched);
                // At 50 percent on a track 300 wide the fill is 150; fractions of a pixel are cut
                // off.
                m_fill->setGeometry(0, 0, int(w->width() * m_fraction), w->height());
            }
            // Returning false lets the track handle the event as usual; the filter only observes.
            return false;
        }

    private:
        QWidget *m_fill;
        double m_fraction;
    };
    new TrackWatcher(track, fill, fraction);
    column->addWidget(track);
    // A note made of blanks alone gets no box.
    if (s.adminNotes && !s.adminNotes->trimmed().isEmpty()) {
        QWidget *note = card(QStringLiteral("moderatorNote"));
        // Replaces the style set by card() with an accent tint, using the same object name as its
        // selector.
        note->setStyleSheet(
            QStringLiteral("#moderatorNote { background: %1; border: 1px solid %2; "
                           "border-radius: %3px; }")
                .arg(st::css(st::withAlpha(st::accent, 20)), st::css(st::withAlpha(st::accent, 60)))
                .arg(st::radiusControl));
        auto *noteColumn = new QVBoxLayout(note);
        noteColumn->setContentsMargins(12, 10, 12, 10);
        noteColumn->setSpacing(4);
        auto *caption = new QHBoxLayout;
        caption->setSpacing(6);
        caption->addWidget(
            new GlyphLabel(QStringLiteral("admin_panel_settings"), st::accentPale, 14));
        caption->addWidget(
            text(QStringLiteral("Moderator Note"), st::accentPale, st::textSmall, 700));
        caption->addStretch(1);
        noteColumn->addLayout(caption);
        noteColumn->addWidget(text(*s.adminNotes, st::white(200), st::textBody));
        column->addWidget(note);
    }
    // An empty date drops the whole line. A date that cannot be parsed is still shown, in the form
    // the service sent.
    if (!s.createdAt.isEmpty())
        column->addWidget(text(QStringLiteral("Submitted on ") + formatSubmissionDate(s.createdAt),
            st::white(110), st::textSmall));
    return box;
}

} // namespace

// The spinner is a child of the button and in no layout; resizeEvent places it and setBusy shows
// it. The send sign set here is the one setBusy later restores.
SendButton::SendButton(const QString &label, QWidget *parent)
    : QPushButton(label, parent)
    , m_spinner(new ui::LoadingSpinner(16, ui::style::white(255), 2.0, this))
{
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    setIcon(ui::IconSet::icon(QStringLiteral("send"), 16, ui::style::white(255)));
    setIconSize(QSize(16, 16));
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid "
                                 "transparent; border-radius: %2px; padding: 10px 20px; "
                                 "font-size: %3px; font-weight: 600; } QPushButton:hover { "
                                 "background: %4; } QPushButton:disabled { background: %5; } "
                                 "QPushButton:focus { border-color: %6; }")
                      .arg(st::css(st::accent))
                      .arg(st::radiusControl)
                      .arg(st::textLarge)
                      .arg(st::css(st::accentDeep), st::css(st::withAlpha(st::accent, 110)),
                          st::css(st::accentLight)));
    m_spinner->hide();
}

void SendButton::setBusy(bool busy)
{
    m_busy = busy;
    // A disabled button ignores clicks and keys, so a form cannot be sent twice from its button
    // while a request is running.
    setEnabled(!busy);
    if (busy) {
        // A clear sign of the same size keeps the label in its place under the spinner.
        QPixmap clear(QSize(16, 16) * devicePixelRatioF());
        // The pixmap was made in device pixels; with the ratio set it measures 16 by 16 again in
        // the button's own units on a scaled display.
        clear.setDevicePixelRatio(devicePixelRatioF());
        clear.fill(Qt::transparent);
        setIcon(QIcon(clear));
    } else {
        setIcon(ui::IconSet::icon(QStringLiteral("send"), 16, ui::style::white(255)));
    }
    // The spinner stands where the sign was.
    m_spinner->setVisible(busy);
    // Showing the spinner does not resize the button, so the placement is run by hand. The null
    // event marks such a call.
    resizeEvent(nullptr);
}

void SendButton::resizeEvent(QResizeEvent *event)
{
    // The base class expects a real event, so it is left out when setBusy calls with null.
    if (event)
        QPushButton::resizeEvent(event);
    // Estimates the centred block of sign, gap and label. With a button 200 wide and a label 140
    // wide the block is 16 + 4 + 140 = 160, so the spinner starts at 20. If the block is wider
    // than the button, the start is held at 0.
    const int contents = iconSize().width() + 4 + fontMetrics().horizontalAdvance(text());
    m_spinner->move(std::max(0, (width() - contents) / 2), (height() - m_spinner->height()) / 2);
}

// The service is kept as a lookup and asked anew for each request, so the screen can be built
// before a service exists. Only the bug form is visible at first, and nothing is fetched until the
// submissions tab is opened.
FeedbackScreen::FeedbackScreen(ServiceLookup service, QWidget *parent)
    : QWidget(parent)
    , m_service(std::move(service))
{
    setObjectName(QStringLiteral("feedbackScreen"));
    setFocusPolicy(Qt::StrongFocus);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(32, 24, 32, 0);
    page->setSpacing(18);
    m_header = new SettingsPageHeader(QStringLiteral("Report & Suggest"),
        QStringLiteral("Submit bug issues or suggest improvements for Navro"), this);
    // The numbers 0 to 2 are also the positions in m_tabPages and the values selectTab tests for,
    // so all three have to change together.
    m_tabs = new SegmentedSelector({{0, QStringLiteral("Report a Bug"), std::nullopt},
                                       {1, QStringLiteral("Suggest Feature"), std::nullopt},
                                       {2, QStringLiteral("My Submissions"), std::nullopt}},
        0, [this](const QVariant &value) { selectTab(value.toInt()); });
    m_tabs->setAccessibleName(QStringLiteral("Feedback tabs"));
    auto *tabFrame = new ui::FocusRingFrame(m_tabs, st::radiusControl, 3);
    m_header->addTrailing(tabFrame);
    page->addWidget(m_header);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("feedbackScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so with horizontal scrolling off the labels
    // wrap instead of being cut off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(st::transparentScrollAreaStyleSheet());
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("feedbackContent"));
    auto *outer = new QHBoxLayout(content);
    outer->setContentsMargins(0, 4, 0, 32);
    // The three tabs' pages in one column, only the selected one shown: the column is as high as
    // that page (a stacked widget would be as high as the bug form on every tab).
    m_pages = new QWidget(content);
    auto *pages = new QVBoxLayout(m_pages);
    pages->setContentsMargins(0, 0, 0, 0);
    // The order must match the tab numbers above. The builders also fill the chip lists and set
    // the field and button members that the rest of the class uses without a null check.
    m_tabPages = {makeBugForm(), makeFeatureForm(), makeSubmissions()};
    for (int i = 0; i < m_tabPages.size(); ++i) {
        pages->addWidget(m_tabPages.at(i));
        m_tabPages.at(i)->setVisible(i == 0);
    }
    m_formColumn = m_pages;
    m_pages->setMaximumWidth(720);
    outer->addStretch(1);
    // The large factor gives the column nearly all the width until it reaches its maximum; what is
    // left is then shared by the two stretches, which centres it.
    outer->addWidget(m_pages, 1000, Qt::AlignTop);
    outer->addStretch(1);
    scroll->setWidget(content);
    // The page shows through (the scroll area turned the fills on).
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(scroll, 1);
    // Has to come after makeBugForm, which creates the chips. The filter chips get their first
    // marking when the submissions tab is opened.
    refreshPriorities();
}

// Returns the form in a holder widget and keeps its fields, chips and submit button as members for
// submitBugForm and setPriority.
QWidget *FeedbackScreen::makeBugForm()
{
    QWidget *form = card(QStringLiteral("bugForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new GlyphTile(QStringLiteral("bug_report"), bugRed, 40, form), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(text(QStringLiteral("Report a Bug"), st::primaryText,
        ui::text::dialogHeading.size, ui::text::dialogHeading.weight));
    titles->addWidget(text(QStringLiteral("Notice something broken or behaving unexpectedly? Tell "
                                          "us below."),
        st::white(150), st::textBody));
    head->addLayout(titles, 1);
    column->addLayout(head);
    column->addSpacing(8);
    column->addWidget(new ui::FormFieldLabel(QStringLiteral("Severity / Priority"), form));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    // Each entry holds the label shown, the value sent to the service and the colour of the chip.
    const QList<std::tuple<QString, QString, QColor>> priorities {
        {QStringLiteral("Low"), QStringLiteral("low"), st::positive},
        {QStringLiteral("Medium"), QStringLiteral("medium"), st::amber},
        {QStringLiteral("High"), QStringLiteral("high"), st::negative},
    };
    for (const auto &[label, value, colour] : priorities) {
        auto *chip = new ChoiceChip(label, colour, true, form);
        // The loop names refer into a list that is gone when this method returns, so the handler
        // captures its own copy.
        const QString chosen = value;
        connect(chip, &QAbstractButton::clicked, this, [this, chosen] { setPriority(chosen); });
        chips->addWidget(chip);
        // The click only stores the choice; refreshPriorities then marks the chip whose value
        // equals it, so one chip at a time is selected.
        m_priorityChips.append({value, chip});
    }
    chips->addStretch(1);
    column->addLayout(chips);
    column->addSpacing(6);
    column->addWidget(new ui::FormFieldLabel(QStringLiteral("Issue Summary"), form));
    // The rule is handed to the field itself, and submitBugForm runs it through validate().
    m_bugTitle = new ui::FormTextField(
        QStringLiteral("e.g. Video player controls freeze on episode skip"), 1, bugTitleError);
    column->addWidget(m_bugTitle);
    column->addWidget(
        new ui::FormFieldLabel(QStringLiteral("Detailed Description & Steps to Reproduce"), form));
    m_bugDescription = new ui::FormTextField(
        QStringLiteral(
            "Please explain what happened, what you expected, and steps to reproduce..."),
        5, descriptionError);
    // Tab would otherwise type a tab character into the text and keep keyboard users from reaching
    // the submit button.
    m_bugDescription->textEdit()->setTabChangesFocus(true);
    column->addWidget(m_bugDescription);
    column->addSpacing(6);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_bugSubmit = new SendButton(QStringLiteral("Submit Bug Report"), form);
    // The click handler cannot wait for a coroutine, so the task is detached. submitBugForm
    // handles its own failures and leaves no result to collect.
    connect(m_bugSubmit, &QPushButton::clicked, this, [this] { detached(submitBugForm()); });
    actions->addWidget(m_bugSubmit);
    column->addLayout(actions);
    // The stretch below the card takes up spare height, so the card keeps its natural size at the
    // top.
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(form);
    holderLayout->addStretch(1);
    return holder;
}

// Built like the bug form but without a priority row, as submitFeatureIdea takes only a title and
// a description.
QWidget *FeedbackScreen::makeFeatureForm()
{
    QWidget *form = card(QStringLiteral("featureForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(
        new GlyphTile(QStringLiteral("lightbulb"), ideaViolet, 40, form), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(text(QStringLiteral("Suggest a Feature"), st::primaryText,
        ui::text::dialogHeading.size, ui::text::dialogHeading.weight));
    titles->addWidget(text(QStringLiteral("Have an idea to make Navro even better? We love "
                                          "community feedback!"),
        st::white(150), st::textBody));
    head->addLayout(titles, 1);
    column->addLayout(head);
    column->addSpacing(8);
    column->addWidget(new ui::FormFieldLabel(QStringLiteral("Feature Idea / Title"), form));
    m_featureTitle = new ui::FormTextField(
        QStringLiteral("e.g. Add keyboard shortcut to skip intro by 85 seconds"), 1,
        featureTitleError);
    column->addWidget(m_featureTitle);
    column->addWidget(new ui::FormFieldLabel(QStringLiteral("Feature Details & Benefits"), form));
    m_featureDescription = new ui::FormTextField(
        QStringLiteral("Explain how this feature would work and why users would enjoy it..."), 5,
        descriptionError);
    // Tab moves on to the next control here too, instead of being typed.
    m_featureDescription->textEdit()->setTabChangesFocus(true);
    column->addWidget(m_featureDescription);
    column->addSpacing(6);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_featureSubmit = new SendButton(QStringLiteral("Submit Feature Idea"), form);
    connect(
        m_featureSubmit, &QPushButton::clicked, this, [this] { detached(submitFeatureForm()); });
    actions->addWidget(m_featureSubmit);
    column->addLayout(actions);
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(form);
    holderLayout->addStretch(1);
    return holder;
}

// Creates only the frame of the tab: filter chips, refresh button and an empty list layout.
// refreshSubmissions fills in the rest and is the one place that changes it.
QWidget *FeedbackScreen::makeSubmissions()
{
    auto *tab = new QWidget;
    auto *column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(8);
    const QList<std::tuple<QString, QString, QColor>> filters {
        {QStringLiteral("All"), QStringLiteral("all"), st::accent},
        {QStringLiteral("Bugs"), QStringLiteral("bug"), bugRed},
        {QStringLiteral("Feature Ideas"), QStringLiteral("feature"), ideaAmber},
    };
    for (const auto &[label, value, colour] : filters) {
        auto *chip = new ChoiceChip(label, colour, false, tab);
        // Turns the count pill on from the start, so that the chips do not first appear without
        // one.
        chip->setCount(0);
        const QString chosen = value;
        connect(chip, &QAbstractButton::clicked, this, [this, chosen] { setFilter(chosen); });
        bar->addWidget(chip);
        m_filterChips.append({value, chip});
    }
    bar->addStretch(1);
    m_refresh = smallButton(QStringLiteral("Refresh"));
    m_refresh->setIcon(ui::IconSet::icon(QStringLiteral("refresh"), 14, ui::style::white(255)));
    connect(m_refresh, &QPushButton::clicked, this, [this] { detached(loadSubmissions()); });
    bar->addWidget(m_refresh);
    column->addLayout(bar);
    m_submissionList = new QVBoxLayout;
    m_submissionList->setSpacing(12);
    column->addLayout(m_submissionList);
    column->addStretch(1);
    return tab;
}

void FeedbackScreen::selectTab(int index)
{
    if (index < 0 || index > 2)
        return;
    // Stored before the pages are switched; an index outside the three tabs has already been
    // turned away, so it cannot hide every page.
    m_selectedTab = index;
    m_tabs->setSelected(index);
    for (int i = 0; i < m_tabPages.size(); ++i)
        m_tabPages.at(i)->setVisible(i == index);
    // The cards of the submissions tab get more room than the forms.
    m_pages->setMaximumWidth(index == 2 ? 840 : 720);
    // An empty list is fetched again on each visit, which also repeats a fetch that failed before.
    // A filled list is only redrawn, and a running fetch is not started twice.
    if (index == 2 && m_submissions.isEmpty() && !m_loadingSubmissions)
        detached(loadSubmissions());
    else if (index == 2)
        refreshSubmissions();
}

void FeedbackScreen::setPriority(const QString &priority)
{
    m_selectedPriority = priority;
    refreshPriorities();
}

void FeedbackScreen::setFilter(const QString &filter)
{
    // Filtering works on the stored list, so no request is made.
    m_filter = filter;
    refreshSubmissions();
}

void FeedbackScreen::refreshPriorities()
{
    for (const auto &[value, chip] : std::as_const(m_priorityChips))
        static_cast<ChoiceChip *>(chip)->setSelected(value == m_selectedPriority);
}

// Fetches the list and moves the tab through its states: loading first, then either the list or an
// error. The list of an earlier fetch is kept until a new one arrives, so the chip counts stay
// filled during a reload.
QCoro::Task<void> FeedbackScreen::loadSubmissions()
{
    QPointer<FeedbackScreen> self(this);
    m_loadingSubmissions = true;
    // An old error must go before the redraw, or it would return after a successful fetch, since
    // errors are shown ahead of the list.
    m_submissionsError.reset();
    refreshSubmissions();
    try {
        // The local shared pointer keeps the service alive across the wait, even if its owner lets
        // go of it meanwhile.
        const std::shared_ptr<ContentRequestService> service = m_service ? m_service() : nullptr;
        if (!service)
            throw std::runtime_error("no content request service");
        const QList<QJsonObject> list = co_await service->fetchMySubmissions();
        if (!self)
            co_return;
        m_submissions = list;
        m_loadingSubmissions = false;
        refreshSubmissions();
    } catch (const std::exception &) {
        // The exception may arrive after the screen was closed, so the check is needed on this
        // path as well.
        if (!self)
            co_return;
        m_submissionsError = QStringLiteral("Failed to load your submissions. Please try again.");
        m_loadingSubmissions = false;
        refreshSubmissions();
    }
}

// Redraws the chips, the refresh button and the list from the members alone, so it can be called
// at any time and in any state. Nothing of the previous list is reused.
void FeedbackScreen::refreshSubmissions()
{
    for (const auto &[value, chip] : std::as_const(m_filterChips)) {
        auto *c = static_cast<ChoiceChip *>(chip);
        c->setSelected(value == m_filter);
        // Each chip counts the whole stored list under its own filter, so the numbers do not
        // depend on the filter chosen.
        c->setCount(countSubmissions(m_submissions, value));
    }
    m_refresh->setEnabled(!m_loadingSubmissions);
    m_refresh->setIcon(m_loadingSubmissions
            ? QIcon()
            : ui::IconSet::icon(QStringLiteral("refresh"), 14, ui::style::white(255)));
    while (QLayoutItem *item = m_submissionList->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        // takeAt hands over the layout item, and deleting the item does not delete its widget, so
        // both need their own step.
        delete item;
    }
    // Puts a widget into a padded box and adds that box to the list. The box's layout is returned
    // for further lines, and as they all live in the box, the next redraw removes them together.
    auto centred = [this](QWidget *w) {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 40, 0, 40);
        layout->setSpacing(10);
        layout->addWidget(w, 0, Qt::AlignHCenter);
        m_submissionList->addWidget(box);
        return layout;
    };
    const QList<QJsonObject> shown = filterSubmissions(m_submissions, m_filter);
    // The order decides what wins: loading hides an old error and an old list, and an error hides
    // a list that is still stored.
    if (m_loadingSubmissions) {
        m_submissionsView = QStringLiteral("loading");
        centred(new ui::LoadingSpinner(28, st::accent, 3.0));
    } else if (m_submissionsError) {
        m_submissionsView = QStringLiteral("error");
        QVBoxLayout *layout
            = centred(new GlyphLabel(QStringLiteral("error_outline"), st::negative, 40));
        auto *message = text(*m_submissionsError, st::white(200), st::textLarge);
        message->setAlignment(Qt::AlignHCenter);
        layout->addWidget(message);
        auto *retry = smallButton(QStringLiteral("Retry"));
        retry->setIcon(ui::IconSet::icon(QStringLiteral("refresh"), 14, ui::style::white(255)));
        connect(retry, &QPushButton::clicked, this, [this] { detached(loadSubmissions()); });
        layout->addWidget(retry, 0, Qt::AlignHCenter);
    } else if (!shown.isEmpty()) {
        m_submissionsView = QStringLiteral("list");
        for (const QJsonObject &submission : shown)
            m_submissionList->addWidget(submissionCard(submission));
    } else {
        m_submissionsView = QStringLiteral("empty");
        // The sign follows the chosen filter, because this view also appears when submissions
        // exist but none of the chosen kind.
        const QString glyph = m_filter == QLatin1String("bug")
            ? QStringLiteral("bug_report")
            : (m_filter == QLatin1String("feature") ? QStringLiteral("lightbulb")
                                                    : QStringLiteral("assignment"));
        QVBoxLayout *layout = centred(new GlyphLabel(glyph, st::white(110), 44));
        auto *title
            = text(QStringLiteral("No submissions found"), st::primaryText, st::textHeading, 600);
        title->setAlignment(Qt::AlignHCenter);
        layout->addWidget(title);
        auto *line = text(QStringLiteral("Your submitted bug reports and feature ideas will appear "
                                         "here with live review progress."),
            st::white(140), st::textBody);
        line->setAlignment(Qt::AlignHCenter);
        line->setMaximumWidth(420);
        // A wrapped label given an alignment in its layout gets its one-line height only: it is
        // centred by a row of stretches instead, so it takes the height its width needs.
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(line, 100);
        row->addStretch();
        layout->addLayout(row);
    }
}

QString FeedbackScreen::submissionsView() const
{
    return m_submissionsView;
}

// Reads the titles back from the cards in the list. Cards waiting for deletion have already left
// the layout and are not counted.
QStringList FeedbackScreen::cardTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_submissionList->count(); ++i) {
        QWidget *w = m_submissionList->itemAt(i)->widget();
        if (!w)
            continue;
        // The boxes for loading, error and empty list hold no label of this name, so they add
        // nothing.
        if (auto *title = w->findChild<QLabel *>(QStringLiteral("submissionTitle")))
            titles.append(title->text());
    }
    return titles;
}

// Checks the form, sends it and reports the result. The fields are cleared only when the service
// accepts the report; after a refusal or an error the text stays for another try.
QCoro::Task<void> FeedbackScreen::submitBugForm()
{
    // The busy button already blocks clicks; this flag also stops any other call while a report is
    // on its way.
    if (m_submittingBug)
        co_return;
    // Both rules run, so both messages show.
    const bool titleOk = !m_bugTitle->validate();
    const bool descriptionOk = !m_bugDescription->validate();
    if (!titleOk || !descriptionOk)
        co_return;
    QPointer<FeedbackScreen> self(this);
    m_submittingBug = true;
    m_bugSubmit->setBusy(true);
    try {
        const std::shared_ptr<ContentRequestService> service = m_service ? m_service() : nullptr;
        if (!service)
            throw std::runtime_error("no content request service");
        // Sent trimmed, which is also how the field rules measured the texts.
        const bool accepted = co_await service->submitBugReport(
            m_bugTitle->text().trimmed(), m_bugDescription->text().trimmed(), m_selectedPriority);
        if (!self)
            co_return;
        // The form is released before the toast, whatever the answer was, so that a refused report
        // can be sent again.
        m_submittingBug = false;
        m_bugSubmit->setBusy(false);
        if (accepted) {
            ui::showSuccessToast(
                this, QStringLiteral("Bug report submitted successfully. Thank you!"));
            // Only the two texts are reset; the chosen priority stays for the next report.
            m_bugTitle->setText(QString());
            m_bugDescription->setText(QString());
        } else {
            ui::showErrorToast(
                this, QStringLiteral("Failed to submit bug report. Please try again."));
        }
    } catch (const std::exception &error) {
        // Covers a missing service as well as a failed request. Unlike a plain refusal, the toast
        // then includes the message of the exception.
        if (!self)
            co_return;
        m_submittingBug = false;
        m_bugSubmit->setBusy(false);
        ui::showErrorToast(
            this, QStringLiteral("Error submitting bug report: ") + failureText(error));
    }
}

// Follows the same steps as submitBugForm with its own flag and button, so the two forms can be
// sent independently of each other.
QCoro::Task<void> FeedbackScreen::submitFeatureForm()
{
    if (m_submittingFeature)
        co_return;
    // Both results are stored before they are tested; joined in one condition, a bad title would
    // keep the second field's message from showing.
    const bool titleOk = !m_featureTitle->validate();
    const bool descriptionOk = !m_featureDescription->validate();
    if (!titleOk || !descriptionOk)
        co_return;
    QPointer<FeedbackScreen> self(this);
    m_submittingFeature = true;
    m_featureSubmit->setBusy(true);
    try {
        const std::shared_ptr<ContentRequestService> service = m_service ? m_service() : nullptr;
        if (!service)
            throw std::runtime_error("no content request service");
        const bool accepted = co_await service->submitFeatureIdea(
            m_featureTitle->text().trimmed(), m_featureDescription->text().trimmed());
        if (!self)
            co_return;
        m_submittingFeature = false;
        m_featureSubmit->setBusy(false);
        if (accepted) {
            ui::showSuccessToast(this, QStringLiteral("Feature idea submitted successfully!"));
            // Reached only on acceptance, so a refused idea does not have to be typed again.
            m_featureTitle->setText(QString());
            m_featureDescription->setText(QString());
        } else {
            ui::showErrorToast(
                this, QStringLiteral("Failed to submit feature request. Please try again."));
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        m_submittingFeature = false;
        m_featureSubmit->setBusy(false);
        ui::showErrorToast(
            this, QStringLiteral("Error submitting feature request: ") + failureText(error));
    }
}

void FeedbackScreen::keyPressEvent(QKeyEvent *event)
{
    // Escape arrives here when the screen has the focus or when the focused child did not use the
    // key itself.
    if (event->key() == Qt::Key_Escape) {
        goBackFrom(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FeedbackScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The scroll area and its content are transparent, so this fill is the background seen behind
    // the forms and cards.
    painter.fillRect(rect(), st::pageBackground);
}

} // namespace navro::settings
