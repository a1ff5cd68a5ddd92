/*
 * Shows a form for reporting one community post and sends the result to the service. open() puts
 * the form in an overlay; rows of reasons feed m_selectedReason through the event filter, and
 * submit() sends it with the trimmed details. While the call runs, setSubmitting() locks the
 * footer buttons. m_closed records that the form was dismissed, by its own close() or by the
 * overlay, so that a late answer changes nothing on a closed form. Toasts go to the widget that
 * opened the form where possible, because the form itself closes on success.
 */
#include "app/community/report_post_dialog.h"

#include "app/community/clamped_text_label.h"
#include "app/community/community_api.h"
#include "app/community/community_context.h"
#include "app/community/community_style.h"
#include "app/community/report_reason.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/ui/box_decoration.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace navro::community {

namespace cs = community::style;

namespace {

QLabel *plainLabel(const QString &text, const QString &css, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a user name containing markup would be rendered
    // instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(css);
    return label;
}

QWidget *hairline(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // Asks Qt to draw the style sheet's background on a bare QWidget; the reason rows and the
    // summary box set it for the same purpose.
    line->setAttribute(Qt::WA_StyledBackground, true);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(ui::style::css(cs::white(15))));
    return line;
}

} // namespace

// Builds the fixed header, the scrolling body and the fixed footer in one column. Only the scroll
// area has a stretch factor, so when height is short the body shrinks and scrolls while the submit
// button stays in view.
ReportPostDialog::ReportPostDialog(
    CommunityContext &context, const CommunityPost &post, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_post(post)
    , m_opener(parent)
{
    setObjectName(QStringLiteral("reportPostDialog"));
    setAccessibleName(QStringLiteral("Report Post"));
    setMaximumSize(cs::reportMaxWidth, cs::reportMaxHeight);
    resize(cs::reportMaxWidth, cs::reportMaxHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 20, 16, 16);
    header->setSpacing(12);
    auto *flag = new QLabel(this);
    flag->setFixedSize(36, 36);
    flag->setAlignment(Qt::AlignCenter);
    flag->setPixmap(ui::IconSet::pixmap(QStringLiteral("outlined/flag"), 18, cs::dangerRed, 2.0));
    // An alpha of 38 out of 255 gives a tint of about 15 % behind the flag.
    flag->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                            .arg(ui::style::css(ui::style::withAlpha(cs::dangerRed, 38)))
                            .arg(ui::style::radiusCard));
    header->addWidget(flag);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(plainLabel(QStringLiteral("Report Post"),
        ui::style::textStyleSheet(ui::style::primaryText, ui::style::textTitle, 600), this));
    titles->addWidget(plainLabel(QStringLiteral("Flag violations to Navro community moderators"),
        ui::style::textStyleSheet(cs::white(140), ui::style::textSmall), this));
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("reportClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(QIcon(ui::IconSet::pixmap(QStringLiteral("close"), 18, cs::excerptGrey, 2.0)));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 6px; border-radius: "
                                        "6px; } QToolButton:hover { background: %1; }")
                             .arg(ui::style::css(cs::white(15))));
    connect(close, &QToolButton::clicked, this, &ReportPostDialog::close);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(hairline(this));

    // Body.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("reportBody"));
    // The selector names this one widget, so the transparent background does not cascade into the
    // rows, labels and text field inside it.
    body->setStyleSheet(QStringLiteral("#reportBody { background: transparent; }"));
    // The body follows the dialog's width (long titles are elided, details wrap): it scrolls
    // only up and down.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ignored drops the body's own width hint, so the scroll area's viewport decides the width,
    // while the height still follows the content.
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(24, 24, 24, 24);
    content->setSpacing(0);

    auto *summary = new QWidget(body);
    summary->setObjectName(QStringLiteral("reportSummary"));
    summary->setAttribute(Qt::WA_StyledBackground, true);
    summary->setStyleSheet(QStringLiteral("#reportSummary { background: %1; border: 1px solid "
                                          "%2; border-radius: %3px; }")
                               .arg(ui::style::css(cs::cardFill), ui::style::css(cs::white(15)))
                               .arg(ui::style::radiusCard));
    auto *summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(12, 10, 12, 10);
    summaryRow->setSpacing(10);
    auto *article = new QLabel(summary);
    article->setPixmap(ui::IconSet::pixmap(QStringLiteral("article"), 18, cs::whiteF(0.5), 2.0));
    summaryRow->addWidget(article);
    auto *summaryText = new QVBoxLayout;
    summaryText->setSpacing(2);
    // One line at whatever width the summary gets, cut with "…".
    QFont titleFont = font();
    titleFont.setPixelSize(ui::style::textBody);
    titleFont.setWeight(QFont::DemiBold);
    auto *postTitle
        = new ClampedTextLabel(post.title, titleFont, ui::style::primaryText, 1, 1.3, summary);
    postTitle->setObjectName(QStringLiteral("reportPostTitle"));
    summaryText->addWidget(postTitle);
    auto *byline = plainLabel(bylineFor(post),
        QStringLiteral("color: %1; font-size: %2px; border: none;")
            .arg(ui::style::css(cs::white(102)))
            .arg(ui::style::textCaptionPlus),
        summary);
    byline->setObjectName(QStringLiteral("reportByline"));
    summaryText->addWidget(byline);
    summaryRow->addLayout(summaryText, 1);
    content->addWidget(summary);

    content->addSpacing(16);
    content->addWidget(plainLabel(QStringLiteral("Reason for reporting"),
        ui::style::textStyleSheet(ui::style::primaryText, ui::style::textBody, 600), body));
    content->addSpacing(10);
    // Each reason is a plain widget acting as a radio button. Its state is not kept in the row:
    // m_selectedReason holds the choice and selectReason() repaints the rows to match.
    for (const ReportReason &reason : ReportReason::all()) {
        auto *option = new QWidget(body);
        option->setObjectName(QStringLiteral("reason_") + reason.id);
        // This property is what eventFilter() looks for to tell a reason row from another watched
        // object, and its value is the id passed to selectReason().
        option->setProperty("reasonId", reason.id);
        option->setAttribute(Qt::WA_StyledBackground, true);
        option->setCursor(Qt::PointingHandCursor);
        // Tab reaches every reason; Space chooses the one with the focus (Enter sends).
        option->setFocusPolicy(Qt::StrongFocus);
        option->setAccessibleName(reason.title);
        option->installEventFilter(this);
        auto *row = new QHBoxLayout(option);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto *radio = new QLabel(option);
        // The names "radio" and "reasonTitle" repeat in every row. That works because
        // selectReason() searches inside one row at a time; renaming either label means changing
        // the lookup there too.
        radio->setObjectName(QStringLiteral("radio"));
        radio->setFixedSize(18, 18);
        row->addWidget(radio, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = plainLabel(reason.title, QString(), option);
        title->setObjectName(QStringLiteral("reasonTitle"));
        texts->addWidget(title);
        auto *desc = plainLabel(reason.desc,
            QStringLiteral("color: %1; font-size: %2px; border: none; "
                           "background: transparent;")
                .arg(ui::style::css(cs::white(102)))
                .arg(ui::style::textCaptionPlus),
            option);
        desc->setWordWrap(true);
        texts->addWidget(desc);
        row->addLayout(texts, 1);
        // Mouse events pass through the labels to the row, which carries the filter and the reason
        // id. The loop has to come after the labels are created, or a click on the text would not
        // reach the row as its target.
        for (QLabel *label : option->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_options.append(option);
        content->addWidget(option);
        content->addSpacing(8);
    }

    content->addSpacing(8);
    content->addWidget(plainLabel(QStringLiteral("Additional details (optional)"),
        ui::style::textStyleSheet(ui::style::primaryText, ui::style::textBody, 600), body));
    content->addSpacing(8);
    m_details = new QPlainTextEdit(body);
    m_details->setObjectName(QStringLiteral("reportDetails"));
    m_details->setPlaceholderText(
        QStringLiteral("Provide extra context to help moderators evaluate this report..."));
    // Room for three lines of 20 px plus 24 px for padding and border, 84 px in total.
    m_details->setFixedHeight(3 * 20 + 24);
    // The first arg() call fills %1 to %3 together; each later call fills the lowest number left,
    // so the font size goes to %4 and the radius to %5 although %4 stands earlier in the text.
    m_details->setStyleSheet(
        QStringLiteral(
            "QPlainTextEdit { background: %1; color: white; font-size: %4px; border: 1px solid "
            "%2; border-radius: %5px; padding: 8px; } QPlainTextEdit:focus { border: "
            "1px solid %3; }")
            .arg(cs::cardFill.name(), ui::style::css(cs::white(15)), cs::accent.name())
            .arg(ui::style::textBody)
            .arg(ui::style::radiusCard));
    QPalette palette = m_details->palette();
    palette.setColor(QPalette::PlaceholderText, cs::whiteF(0.4));
    m_details->setPalette(palette);
    // Cuts the text back to the limit after typing or pasting. setPlainText() raises textChanged
    // again, but that nested run finds the text exactly at the limit and returns at once. It also
    // sends the caret to the start, so the old position is put back, capped at the new end: a
    // caret 3 characters past the limit lands on the limit. The length counts UTF-16 units, so an
    // emoji can take two or more.
    connect(m_details, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_details->toPlainText();
        if (text.size() <= cs::reportDetailsLimit)
            return;
        QTextCursor cursor = m_details->textCursor();
        const int position = qMin(cursor.position(), cs::reportDetailsLimit);
        m_details->setPlainText(text.left(cs::reportDetailsLimit));
        cursor = m_details->textCursor();
        cursor.setPosition(position);
        m_details->setTextCursor(cursor);
    });
    content->addWidget(m_details);
    content->addStretch(1);
    column->addWidget(scroll, 1);

    // Footer.
    column->addWidget(hairline(this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 14, 24, 16);
    footer->setSpacing(12);
    footer->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: %1; background: transparent; border: none; padding: 9px 14px; "
            "font-size: %3px; } QPushButton:disabled { color: %2; }")
            .arg(cs::excerptGrey.name(), ui::style::css(ui::style::withAlpha(cs::excerptGrey, 90)))
            .arg(ui::style::textBody));
    connect(m_cancel, &QPushButton::clicked, this, &ReportPostDialog::close);
    footer->addWidget(m_cancel);
    m_submit = new QPushButton(this);
    m_submit->setObjectName(QStringLiteral("reportSubmit"));
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setIconSize(QSize(16, 16));
    m_submit->setStyleSheet(
        QStringLiteral(
            "QPushButton { color: white; background: %1; border: none; border-radius: %3px; "
            "padding: 9px 16px; font-size: %4px; font-weight: 600; } QPushButton:disabled { "
            "background: %2; }")
            .arg(cs::dangerRed.name(), ui::style::css(ui::style::withAlpha(cs::dangerRed, 150)))
            .arg(ui::style::radiusCard)
            .arg(ui::style::textBody));
    // submit() is a coroutine and a click handler cannot wait for it, so its task is handed to
    // detached().
    connect(m_submit, &QPushButton::clicked, this, [this] { detached(submit()); });
    // The small white progress circle in front of "Submitting..." (where the send icon stands).
    m_spinner = new ui::LoadingSpinner(14, ui::style::white(255), 2.0, m_submit);
    m_spinner->setObjectName(QStringLiteral("reportSubmitting"));
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_spinner->hide();
    footer->addWidget(m_submit);
    column->addLayout(footer);

    // These two calls give the form its first look and must stay last: setSubmitting() uses both
    // footer buttons and the spinner, and selectReason() walks the rows. Passing m_selectedReason
    // back in styles the rows for the starting choice without changing it.
    setSubmitting(false);
    selectReason(m_selectedReason);
}

// A missing or empty user name falls back to the display name, so the line does not end in a bare
// "@" merely because the user name is blank.
QString ReportPostDialog::bylineFor(const CommunityPost &post)
{
    const QString who
        = post.username && !post.username->isEmpty() ? *post.username : post.displayName();
    return QStringLiteral("By @") + who;
}

// Stores the choice and restyles every row, which is how the previous one loses its highlight
// without being tracked. An id that matches no row is still stored and would be sent, with no row
// highlighted.
void ReportPostDialog::selectReason(const QString &id)
{
    m_selectedReason = id;
    for (QWidget *option : std::as_const(m_options)) {
        const bool chosen = option->property("reasonId").toString() == id;
        option->setStyleSheet(chosen
                ? QStringLiteral("QWidget#%1 { background: %2; border: 1.5px "
                                 "solid %3; border-radius: %4px; }")
                      .arg(option->objectName(),
                          ui::style::css(ui::style::withAlpha(cs::accent, 31)), cs::accent.name())
                      .arg(ui::style::radiusCard)
                : QStringLiteral("QWidget#%1 { background: %2; border: 1px solid "
                                 "%3; border-radius: %4px; }")
                      .arg(option->objectName(), cs::cardFill.name(), ui::style::css(cs::white(15)))
                      .arg(ui::style::radiusCard));
        // The focus rule has to be added again on each pass because the call above replaced the
        // whole sheet. Its :focus state makes it more specific than the plain rule, so the focus
        // border wins on chosen and unchosen rows alike.
        option->setStyleSheet(option->styleSheet()
            + QStringLiteral("QWidget#%1:focus { border: 2px solid %2; }")
                  .arg(option->objectName(), ui::style::accentLight.name()));
        auto *radio = option->findChild<QLabel *>(QStringLiteral("radio"));
        // The radio mark is drawn by borders alone: 5 px on each side of the 18 px label leaves an
        // 8 px hole for the chosen one, while 1.5 px gives a thin empty ring.
        radio->setStyleSheet(chosen
                ? QStringLiteral("border: 5px solid %1; border-radius: %2px; background: "
                                 "transparent;")
                      .arg(cs::radioViolet.name())
                      .arg(ui::style::radiusChip)
                : QStringLiteral("border: 1.5px solid %1; border-radius: %2px; "
                                 "background: transparent;")
                      .arg(ui::style::css(cs::white(102)))
                      .arg(ui::style::radiusChip));
        auto *title = option->findChild<QLabel *>(QStringLiteral("reasonTitle"));
        title->setStyleSheet(chosen
                ? QStringLiteral("color: white; font-size: %1px; font-weight: 600; border: none; "
                                 "background: transparent;")
                      .arg(ui::style::textBody)
                : QStringLiteral("color: %1; font-size: %2px; font-weight: 500; border: "
                                 "none; background: transparent;")
                      .arg(cs::excerptGrey.name())
                      .arg(ui::style::textBody));
    }
}

// Switches the footer between its idle and sending looks. The text field and the reasons stay
// usable meanwhile; submit() has taken its values by the time the call starts, so later edits do
// not alter the running report.
void ReportPostDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_cancel->setEnabled(!submitting);
    m_submit->setEnabled(!submitting);
    m_submit->setText(
        submitting ? QStringLiteral("Submitting...") : QStringLiteral("Submit Report"));
    if (submitting) {
        // An empty picture of the icon's size keeps the text where it was; the circle turns there.
        QPixmap room(32, 32);
        // At a ratio of 2.0 the 32 pixels count as 16, the same as the button's icon size.
        room.setDevicePixelRatio(2.0);
        room.fill(Qt::transparent);
        m_submit->setIcon(QIcon(room));
    } else {
        m_submit->setIcon(
            QIcon(ui::IconSet::pixmap(QStringLiteral("send"), 16, ui::style::white(255), 2.0)));
    }
    // Resizes the button for its new text first, because the spinner's position below is worked
    // out from the button's height.
    m_submit->adjustSize();
    m_spinner->setVisible(submitting);
    // The 14 px circle leaves 1 px on each side of the 16 px icon space, hence 16 + 1. In a button
    // 36 px high it lands at y = (36 - 14) / 2 = 11.
    if (submitting) {
        // The icon sits after the left padding (16), centred in the height.
        m_spinner->move(16 + 1, (m_submit->height() - 14) / 2);
        m_spinner->raise();
    }
}

// Creates the form and hands it to an overlay over the given widget. The result is null when no
// overlay could be opened, so callers must check it before use.
ReportPostDialog *ReportPostDialog::open(
    QWidget *from, CommunityContext &context, const CommunityPost &post)
{
    auto *dialog = new ReportPostDialog(context, post, from);
    ui::OverlayDialog::Options options;
    options.maximum = QSize(cs::reportMaxWidth, cs::reportMaxHeight);
    options.accessibleName = QStringLiteral("Report Post");
    ui::OverlayDialog *overlay = ui::OverlayDialog::open(from, dialog, options);
    if (!overlay)
        return nullptr;
    // The default button and the focus are set only now, once the overlay exists to take them.
    overlay->setDefaultButton(dialog->m_submit);
    // The keyboard starts on the first reason: Space chooses it, Tab goes on, Enter sends.
    if (!dialog->m_options.isEmpty())
        dialog->m_options.constFirst()->setFocus(Qt::PopupFocusReason);
    QPointer<ReportPostDialog> held(dialog);
    // The overlay can close without going through close() below, so its signal sets the same flag
    // and submit() sees either way of leaving.
    connect(overlay, &ui::OverlayDialog::closed, dialog, [held] {
        if (held)
            held->m_closed = true;
    });
    return dialog;
}

// Replaces QWidget::close() for this class, because the overlay around the form has to go too. The
// flag is set first, so it already holds while the overlay closes. A form used without an overlay
// is just hidden.
void ReportPostDialog::close()
{
    m_closed = true;
    if (ui::OverlayDialog *overlay = ui::OverlayDialog::enclosing(this))
        overlay->close();
    else
        hide();
}

QSize ReportPostDialog::sizeHint() const
{
    return QSize(cs::reportMaxWidth, cs::reportMaxHeight);
}

// Checks the sign-in, locks the form, sends the report and shows the outcome. Whatever is needed
// after the wait is either held in local variables or read only once the form is known to exist.
QCoro::Task<void> ReportPostDialog::submit()
{
    // The disabled button stops clicks; this check also covers other ways of starting a second
    // report while one is running.
    if (m_submitting)
        co_return;
    AuthSession *session = m_context.session;
    // The token is checked as well as the sign-in because it is dereferenced for the call below.
    if (!session || !session->isAuthenticated() || !session->state().token) {
        ui::showErrorToast(toastContext(), QStringLiteral("Please sign in to report this post."));
        co_return;
    }
    setSubmitting(true);
    // Details made only of spaces and line breaks are sent as an empty text.
    const QString details = m_details->toPlainText().trimmed();
    QPointer<ReportPostDialog> self(this);
    CommunityApi &api = m_context.api;
    // Fetched before the wait, so the success toast has its target at hand after the form has
    // closed; the pointer turns null if that widget is destroyed meanwhile.
    QPointer<QWidget> opener = toastContext();
    const bool accepted = co_await api.reportCommunityPost(
        m_post.id, m_selectedReason, details, session->state().token->accessToken);
    // Closing the form does not cancel the call here; its outcome is just no longer announced. The
    // first test must precede the second, since m_closed can be read only while the form exists.
    if (!self || m_closed)
        co_return;
    // Unlocks the form for both outcomes. After a failure it stays open with the reason and
    // details in place, ready for another try.
    setSubmitting(false);
    if (accepted) {
        close();
        ui::showSuccessToast(opener ? opener.data() : this,
            QStringLiteral(
                "Thank you for keeping our community safe. Our team is reviewing this ticket."),
            QStringLiteral("Report Received"));
    } else {
        ui::showErrorToast(toastContext(),
            QStringLiteral("Could not submit your report. Please try again later."),
            QStringLiteral("Report Failed"));
    }
}

// Gives the reason rows the behaviour of radio buttons. The event type is tested before each cast,
// because the cast is valid only for that kind of event. Events that choose no reason go on to the
// base class.
bool ReportPostDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        const QVariant id = watched->property("reasonId");
        if (id.isValid()) {
            selectReason(id.toString());
            // Returning true ends the handling here, so the same Space press does not travel on to
            // the row or its parents.
            return true;
        }
    }
    // The choice falls on the left button's release; other buttons pass through untouched.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const QVariant id = watched->property("reasonId");
        if (id.isValid()) {
            selectReason(id.toString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Prefers the opener, which is not tied to the life of the form, and falls back to the form's own
// top-level window when there is none.
QWidget *ReportPostDialog::toastContext()
{
    if (m_opener)
        return m_opener;
    return window();
}

// Paints the panel behind the child widgets. The header and footer have no fill of their own, and
// the scroll area is made transparent so that this panel shows through there too.
void ReportPostDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ui::darkPanelDecoration().paint(painter, rect());
}

} // namespace navro::community
