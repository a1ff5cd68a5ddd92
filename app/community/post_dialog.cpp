/*
 * Builds the dialog that writes a new post or edits an existing one, and sends it to the post
 * service. The constructor lays out a title field, a body field, an image area and the buttons,
 * while open() places the result in an overlay. Picking or removing a picture changes the held
 * image state and then rebuilds the image area from it, and the form's layout request makes the
 * overlay card measure itself again. submit() checks the fields, sends them and either closes the
 * dialog and calls the opener back or leaves it open for another try. The dialog can be destroyed
 * during both coroutines, so they hold a guarded pointer to it.
 */
#include "app/community/post_dialog.h"

#include "app/community/community_labels.h"
#include "app/community/discussion_style.h"
#include "app/community/post_api.h"
#include "app/community/post_form_field.h"
#include "app/community/post_image_picker.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/records/message_error.h"
#include "app/ui/icon_set.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace navro::community {

namespace {

// Gives the error text for a field, or nothing when the text is acceptable. Text of spaces or line
// breaks alone counts as empty, which matches submit(), where title and body are trimmed before
// sending.
std::optional<QString> required(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("This field is required");
    return std::nullopt;
}

// The picked picture, cropped to fill its box.
class ImagePreview : public QWidget
{
public:
    // Bytes that can't be decoded leave the image null. The widget keeps its height all the same,
    // and paintEvent() then draws only the placeholder.
    ImagePreview(const QByteArray &bytes, int height, QWidget *parent)
        : QWidget(parent)
    {
        m_image.loadFromData(bytes);
        setFixedHeight(height);
        setObjectName(QStringLiteral("imagePreview"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(rect(), ui::style::radiusControl, ui::style::radiusControl);
        // Set before the first fill, so that the placeholder and the picture both get the rounded
        // corners.
        p.setClipPath(clip);
        p.fillRect(rect(), ui::style::imagePlaceholder);
        if (m_image.isNull())
            return;
        // Scales by the larger of the two ratios, so the box is covered and the excess is cut off
        // evenly. An 800x400 picture in a 400x300 box becomes 600x300, its left edge lies at (400
        // - 600) / 2 = -100, and 100 px are lost on each side.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(
            QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

QString buttonLook()
{
    // The two-text arg() fills %1 and %2 in one pass; the number then goes to %3, the lowest
    // marker left. The order of the calls therefore matters, not the order of the markers in the
    // text.
    return QStringLiteral("QPushButton { border-radius: %3px; padding: 9px 18px; color: white;"
                          " background: %1; border: none; font-weight: 600; }"
                          "QPushButton:disabled { color: %2; }")
        .arg(ui::style::css(ui::style::white(18)), ui::style::css(ui::style::white(90)))
        .arg(ui::style::radiusChip);
}

} // namespace

PostDialog::PostDialog(Mode mode, std::optional<CommunityPost> post, AuthSession *session,
    std::function<void()> onDone, QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_post(std::move(post))
    , m_session(session)
    , m_onDone(std::move(onDone))
{
    // Must come before the style sheet below, which reads objectName() for its selector.
    setObjectName(mode == Mode::create ? QStringLiteral("createPostDialog")
                                       : QStringLiteral("editPostDialog"));
    // A QWidget subclass doesn't paint a style sheet background by itself; without this attribute
    // the panel would have no fill or border.
    setAttribute(Qt::WA_StyledBackground);
    // Selected by object name, so that the border and fill stay on the panel and aren't repeated
    // on each child widget.
    setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
            .arg(
                objectName(), ui::style::darkPanelFill.name(), ui::style::css(ui::style::white(22)))
            .arg(ui::style::radiusSheet));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 18);
    layout->setSpacing(14);

    auto *heading = new QHBoxLayout;
    heading->addWidget(
        plainLabel(mode == Mode::create ? QStringLiteral("New Post") : QStringLiteral("Edit Post"),
            ui::text::dialogTitle, this));
    heading->addStretch(1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeDialog"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; font-size: %2px; }")
                             .arg(ui::style::css(ui::style::white(170)))
                             .arg(ui::style::textTitle));
    connect(close, &QToolButton::clicked, this, &PostDialog::close);
    heading->addWidget(close);
    layout->addLayout(heading);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("postForm"));
    form->setAttribute(Qt::WA_StyledBackground);
    form->setStyleSheet(
        QStringLiteral("#postForm { background: %1; }").arg(ui::style::darkPanelFill.name()));
    scroll->setStyleSheet(ui::style::filledScrollAreaStyleSheet(ui::style::darkPanelFill)
        + ui::style::scrollBarStyleSheet());
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 4, 0);
    formLayout->setSpacing(14);
    const bool create = mode == Mode::create;
    m_title = new PostFormField(QStringLiteral("Title"),
        create ? std::optional<QString>(QStringLiteral("What is this post about?")) : std::nullopt,
        1, required, std::nullopt, form);
    m_body = new PostFormField(QStringLiteral("Body"),
        create ? std::optional<QString>(QStringLiteral("Share the details")) : std::nullopt,
        create ? 6 : 8, required, std::nullopt, form);
    // Depends on a post being given, not on the mode.
    if (m_post) {
        m_title->setText(m_post->title);
        m_body->setText(m_post->description);
    }
    formLayout->addWidget(m_title);
    formLayout->addWidget(m_body);
    m_imageArea = new QWidget(form);
    m_imageArea->setObjectName(QStringLiteral("imageArea"));
    m_imageLayout = new QVBoxLayout(m_imageArea);
    m_imageLayout->setContentsMargins(0, 0, 0, 0);
    m_imageLayout->setSpacing(8);
    formLayout->addWidget(m_imageArea);
    formLayout->addStretch(1);
    scroll->setWidget(form);
    layout->addWidget(scroll, 1);
    m_scroll = scroll;
    m_form = form;
    // The dialog is as high as the form needs (up to its largest size): a change of the form
    // (an image added or removed) sizes it again.
    form->installEventFilter(this);

    auto *controls = new QHBoxLayout;
    controls->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setStyleSheet(buttonLook());
    connect(m_cancel, &QPushButton::clicked, this, &PostDialog::close);
    m_submit
        = new QPushButton(create ? QStringLiteral("Post") : QStringLiteral("Save changes"), this);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumWidth(120);
    // The added rule has the same selector strength as the first one and comes later, so only the
    // background changes to the accent; radius, padding and the disabled text colour remain.
    m_submit->setStyleSheet(buttonLook()
        + QStringLiteral("QPushButton { background: %1; }").arg(discussion::accent.name()));
    connect(m_submit, &QPushButton::clicked, this, [this] { detached(submit()); });
    // A child of the button, so its position is relative to the button; setSubmitting() centres it
    // each time.
    m_spinner = new ui::LoadingSpinner(16, ui::style::white(255), 2.0, m_submit);
    m_spinner->hide();
    controls->addWidget(m_cancel);
    controls->addWidget(m_submit);
    layout->addLayout(controls);
    // Needs m_imageArea and m_imageLayout from above. It fills the area for the first time, from
    // the same state that later picks and removals change.
    rebuildImageArea();
    resize(discussion::dialogMaxWidth, discussion::dialogMaxHeight);
}

// Creates the dialog and shows it over the given widget. Returns null when no overlay could be
// opened, so a caller must check before using the result.
PostDialog *PostDialog::open(QWidget *from, Mode mode, std::optional<CommunityPost> post,
    AuthSession *session, std::function<void()> onDone)
{
    auto *dialog = new PostDialog(mode, std::move(post), session, std::move(onDone));
    ui::OverlayDialog::Options options;
    options.maximum = QSize(discussion::dialogMaxWidth, discussion::dialogMaxHeight);
    options.accessibleName
        = mode == Mode::create ? QStringLiteral("New Post") : QStringLiteral("Edit Post");
    ui::OverlayDialog *overlay = ui::OverlayDialog::open(from, dialog, options);
    if (!overlay)
        return nullptr;
    overlay->setDefaultButton(dialog->m_submit);
    dialog->m_title->setFocus();
    return dialog;
}

// Leaves without saving anything. Inside an overlay the overlay is closed; a dialog used on its
// own deletes itself, deferred to the event loop so that the click or coroutine calling this can
// finish first.
void PostDialog::close()
{
    if (ui::OverlayDialog *overlay = ui::OverlayDialog::enclosing(this))
        overlay->close();
    else
        deleteLater();
}

QSize PostDialog::sizeHint() const
{
    // As wide as allowed and as high as its content, up to its largest size (the overlay keeps it
    // within the window too). The form counts whole, not at the scroll area's own capped hint.
    const int width = discussion::dialogMaxWidth;
    // Without these parts there is nothing to measure, so the largest size is the answer.
    if (!m_form || !m_scroll || !layout())
        return QSize(width, discussion::dialogMaxHeight);
    // Wrapped text makes the height depend on the width, so the form is asked for its height at
    // the real viewport width. Before the viewport has one, the dialog's width less its side
    // margins (22 + 22 = 44) stands in.
    const int form = m_form->layout()->hasHeightForWidth()
        ? m_form->layout()->heightForWidth(
            m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : width - 44)
        : m_form->sizeHint().height();
    // Swaps the scroll area's own hint for the full form height. With a layout hint of 500, a
    // scroll area hint of 200 and a form of 350 the content is 650, which the next line caps at
    // the largest height; beyond that the form scrolls.
    const int content = layout()->sizeHint().height() - m_scroll->sizeHint().height() + form;
    return QSize(width, std::min(discussion::dialogMaxHeight, content));
}

bool PostDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::LayoutRequest) {
        // The overlay sizes its card again when the card asks for a new layout.
        updateGeometry();
        // Posted, so it is handled after the form's own event. It goes to the dialog and not to
        // the form, so it doesn't enter this branch again.
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }
    // The event is passed on, because the form still has to lay itself out.
    return QWidget::eventFilter(watched, event);
}

QString PostDialog::imageNote() const
{
    if (m_mode == Mode::create)
        return m_imageBytes ? m_imageName : QStringLiteral("Optional");
    // A new pick takes precedence over the post's current image, as it does in submit().
    if (m_newImagePicked)
        return QStringLiteral("A new image will replace the current one");
    return m_post && m_post->image ? QStringLiteral("The current image will be kept")
                                   : QStringLiteral("No image attached");
}

// Draws the area anew from m_mode, m_imageBytes and m_newImagePicked, so these must be up to date
// before the call. Editing shows a button with a note and no preview; creating shows either an add
// button or the preview with its name and a remove button.
void PostDialog::rebuildImageArea()
{
    clearLayout(m_imageLayout);
    // The old button goes away with the cleared layout. The pointer stays null while creating with
    // a picture picked, since that form has no pick button.
    m_imageButton = nullptr;
    const auto makeButton = [this](const QString &text) {
        auto *button = new QPushButton(QIcon(ui::IconSet::pixmap(QStringLiteral("image"), 16,
                                           ui::style::white(255), devicePixelRatioF())),
            text, m_imageArea);
        button->setStyleSheet(buttonLook());
        button->setCursor(Qt::PointingHandCursor);
        // Queued: picking rebuilds this area, which deletes the button, and must not happen
        // while the button is still handling its click (the file dialog blocks inside it).
        connect(
            button, &QPushButton::clicked, this, [this] { detached(pickImage()); },
            Qt::QueuedConnection);
        return button;
    };
    if (m_mode == Mode::edit) {
        m_imageLayout->addWidget(plainLabel(QStringLiteral("Image"), ui::style::textBody,
            discussion::whiteF(0.8), m_imageArea, QFont::DemiBold));
        auto *row = new QHBoxLayout;
        m_imageButton = makeButton(
            m_newImagePicked ? QStringLiteral("Replace image") : QStringLiteral("Change image"));
        row->addWidget(m_imageButton);
        auto *note
            = plainLabel(imageNote(), ui::style::textSmall, discussion::whiteF(0.55), m_imageArea);
        note->setObjectName(QStringLiteral("imageNote"));
        row->addWidget(note, 1);
        m_imageLayout->addLayout(row);
        return;
    }
    if (!m_imageBytes) {
        auto *row = new QHBoxLayout;
        m_imageButton = makeButton(QStringLiteral("Add image"));
        row->addWidget(m_imageButton);
        auto *note = plainLabel(QStringLiteral("Optional"), ui::style::textSmall,
            discussion::whiteF(0.55), m_imageArea);
        note->setObjectName(QStringLiteral("imageNote"));
        row->addWidget(note, 1);
        m_imageLayout->addLayout(row);
        return;
    }
    m_imageLayout->addWidget(
        new ImagePreview(*m_imageBytes, discussion::createPreviewHeight, m_imageArea));
    auto *row = new QHBoxLayout;
    auto *name = plainLabel(QString(), ui::style::textSmall, discussion::whiteF(0.7), m_imageArea);
    name->setObjectName(QStringLiteral("imageName"));
    // The label is made empty first so that its own font can measure the name. A name wider than
    // 420 px ends in an ellipsis.
    name->setText(name->fontMetrics().elidedText(m_imageName, Qt::ElideRight, 420));
    row->addWidget(name, 1);
    auto *remove = new QPushButton(QStringLiteral("Remove"), m_imageArea);
    remove->setObjectName(QStringLiteral("removeImage"));
    remove->setStyleSheet(buttonLook());
    connect(remove, &QPushButton::clicked, this, &PostDialog::removeImage);
    row->addWidget(remove);
    m_imageLayout->addLayout(row);
}

// Lets the user pick a picture and takes its bytes into memory. A cancelled pick or an unreadable
// file leaves the earlier picture in place.
QCoro::Task<void> PostDialog::pickImage()
{
    QPointer<PostDialog> self(this);
    try {
        const std::optional<PostImagePicker::Picked> picked
            = co_await PostImagePicker::pick(this, PostImagePicker::Limits {});
        // The dialog may have been destroyed while the picker was open, so no member may be
        // touched before this test. Nothing below suspends again, so one test is enough.
        if (!self || !picked)
            co_return;
        QFile file(picked->file);
        if (!file.open(QIODevice::ReadOnly))
            co_return;
        m_imageBytes = file.readAll();
        file.close();
        // The bytes are held: the scaled copy is not needed any more.
        file.remove();
        // The name of the file the user chose, not of the scaled copy.
        m_imageName = picked->name;
        // Tells submit() to send the bytes when editing; without it the picture would be left out
        // of the update.
        m_newImagePicked = true;
        rebuildImageArea();
    } catch (const std::exception &) {
        // A picker failure changes nothing in the dialogs.
    }
}

// Reached from the remove button, which is offered only when creating. m_newImagePicked stays set,
// but submit() goes by the bytes alone in that mode.
void PostDialog::removeImage()
{
    m_imageBytes.reset();
    m_imageName.clear();
    rebuildImageArea();
}

// Switches between the waiting and the ready state. The close button in the heading stays enabled,
// so the dialog can go away while a request is running.
void PostDialog::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    m_cancel->setEnabled(!submitting);
    m_submit->setEnabled(!submitting);
    m_submit->setText(submitting
            ? QString()
            : (m_mode == Mode::create ? QStringLiteral("Post") : QStringLiteral("Save changes")));
    // Worked out on each call because the button's width can change: at 120 px wide the 16 px
    // spinner starts at (120 - 16) / 2 = 52.
    m_spinner->move((m_submit->width() - 16) / 2, (m_submit->height() - 16) / 2);
    m_spinner->setVisible(submitting);
}

// Runs one save from check to result. Invalid fields or a save already under way end it before
// anything is sent.
QCoro::Task<void> PostDialog::submit()
{
    // Both checks run before either result is tested, so an empty title doesn't keep the body from
    // being checked.
    const bool titleOk = !m_title->validate().has_value();
    const bool bodyOk = !m_body->validate().has_value();
    if (!titleOk || !bodyOk || m_submitting)
        co_return;
    setSubmitting(true);
    // Empty when there is no session, nobody is signed in or no token is held; the request is made
    // regardless.
    const QString token = m_session && m_session->isAuthenticated() && m_session->state().token
        ? m_session->state().token->accessToken
        : QString();
    const QString title = m_title->text().trimmed();
    const QString body = m_body->text().trimmed();
    // Copied because it is read again after the wait, when the dialog and its members may be gone.
    const Mode mode = m_mode;
    // What outlives the dialog: the opener's callback and the window for the toasts.
    const std::function<void()> onDone = m_onDone;
    QPointer<QWidget> window(this->window());
    QPointer<PostDialog> self(this);
    try {
        if (mode == Mode::create) {
            co_await PostApi::createCommunityPost(title, body, m_imageBytes, token);
        } else {
            // Nothing is passed unless a new picture was picked, the case in which the note beside
            // the button says the current image will be kept.
            const std::optional<QByteArray> bytes = m_newImagePicked ? m_imageBytes : std::nullopt;
            co_await PostApi::updateCommunityPost(
                m_post ? m_post->id : 0, title, body, bytes, token);
        }
        if (self) {
            self->close();
            // The toast is shown on the window, since the dialog is closing. If the user had
            // closed the dialog earlier, no toast appears.
            if (window) {
                if (mode == Mode::create)
                    ui::showSuccessToast(
                        window, QStringLiteral("Your post is live."), QStringLiteral("Posted"));
                else
                    ui::showSuccessToast(window, QStringLiteral("Your changes are live."),
                        QStringLiteral("Updated"));
            }
        }
        // Saved: the opener refreshes also when the dialog was closed meanwhile.
        if (onDone)
            onDone();
    } catch (const std::exception &e) {
        // With the dialog gone there is nowhere to show the error, so the failure ends here and
        // the opener isn't called.
        if (!self)
            co_return;
        // The dialog stays open with its text and picture, and the buttons work again for another
        // try.
        setSubmitting(false);
        if (mode == Mode::create)
            ui::showErrorToast(this, QStringLiteral("Could not create the post: ") + errorText(e),
                QStringLiteral("Creation Failed"));
        else
            ui::showErrorToast(this, QStringLiteral("Could not save the changes: ") + errorText(e),
                QStringLiteral("Update Failed"));
    }
}

} // namespace navro::community
