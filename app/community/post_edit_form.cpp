/*
 * Builds the overlay form that edits an existing post, from filling in its texts to sending the
 * update. The constructor lays out the fields once, while the image area is rebuilt from m_file
 * whenever a picture is picked or dropped. Picking and saving are coroutines, and the form can be
 * closed while either one waits, so both check a QPointer to the form before they touch it again.
 * submit() validates, locks the buttons and sends the update; success closes the form, and failure
 * unlocks it with the entered text still in place.
 */
#include "app/community/post_edit_form.h"

#include "app/community/community_labels.h"
#include "app/community/discussion_style.h"
#include "app/community/post_api.h"
#include "app/community/post_form_field.h"
#include "app/community/post_image_picker.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/records/message_error.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/scale_effect.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"
#include "app/ui/tween.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace navro::community {

namespace {

// The picked file, filling its box, with a small close mark.
class FilePreview : public QWidget
{
public:
    // The file is decoded once here rather than at each paint. If it can't be loaded, m_image
    // stays null and paintEvent leaves just the rounded placeholder.
    FilePreview(const QString &file, int height, QWidget *parent)
        : QWidget(parent)
        , m_image(file)
    {
        setObjectName(QStringLiteral("filePreview"));
        setFixedHeight(height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(rect(), ui::style::radiusCard, ui::style::radiusCard);
        p.setClipPath(clip);
        p.fillRect(rect(), ui::style::imagePlaceholder);
        if (m_image.isNull())
            return;
        // Scales to cover the box and centres the overflow, which the clip cuts off. An 800 x 600
        // picture in a 400 x 150 box becomes 400 x 300 and is drawn at y = (150 - 300) / 2 = -75,
        // losing 75 pixels at the top and at the bottom.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(
            QRect(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled),
            m_image);
    }

private:
    QImage m_image;
};

// The two-string arg() call fills %1 and %2 together; the following one fills the remaining %3,
// although %3 stands first in the text.
QString buttonLook()
{
    return QStringLiteral("QPushButton { border-radius: %3px; padding: 8px 14px; color: white;"
                          " background: %1; border: none; font-weight: 600; }"
                          "QPushButton:disabled { color: %2; }")
        .arg(ui::style::css(ui::style::white(18)), ui::style::css(ui::style::white(90)))
        .arg(ui::style::radiusCard);
}

} // namespace

// Returns the message to show, or nullopt when the text is acceptable. Spaces at the ends don't
// count: "  ab  " has 6 characters but trims to 2 and is refused. submit() sends the trimmed text
// too, so the length checked is the length sent.
std::optional<QString> PostEditForm::validateTitle(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Please enter a title");
    if (trimmed.size() < 3)
        return QStringLiteral("Title must be at least 3 characters");
    return std::nullopt;
}

// Same contract as validateTitle with a minimum of 10: "too short" has 9 characters and is
// refused. The upper limit isn't checked here, since the field itself enforces it.
std::optional<QString> PostEditForm::validateDescription(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Please enter a description");
    if (trimmed.size() < 10)
        return QStringLiteral("Description must be at least 10 characters");
    return std::nullopt;
}

PostEditForm::PostEditForm(const CommunityPost &post, AuthSession *session,
    std::function<void()> onUpdated, QWidget *parent)
    : QWidget(parent)
    , m_post(post)
    , m_session(session)
    , m_onUpdated(std::move(onUpdated))
{
    setObjectName(QStringLiteral("postEditForm"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#postEditForm { background: %1; border-radius: %2px; }")
                      .arg(ui::style::darkPanelFill.name())
                      .arg(ui::style::radiusLargeCard));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->setSpacing(10);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("formHeading"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#formHeading { background: %1; border-top-left-radius: "
                                      "14px; border-top-right-radius: 14px; }")
                           .arg(discussion::accent.name()));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 8, 10);
    barRow->addWidget(plainLabel(QStringLiteral("Edit Post"), ui::style::textTitle,
        ui::style::primaryText, bar, QFont::Bold));
    barRow->addStretch(1);
    auto *close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("closeForm"));
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setStyleSheet(
        QStringLiteral("QToolButton { color: white; border: none; font-size: %1px; }")
            .arg(ui::style::textLarge));
    connect(close, &QToolButton::clicked, this, &PostEditForm::close);
    barRow->addWidget(close);
    layout->addWidget(bar);

    // The fields scroll when the window is too low for the whole form (960 x 540 with a picture).
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("formScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(ui::style::filledScrollAreaStyleSheet(ui::style::darkPanelFill)
        + ui::style::scrollBarStyleSheet());
    // Created without a parent because m_scroll takes ownership in setWidget() below. Widgets
    // first given this form as parent move under m_fields when they are added to its layout.
    m_fields = new QWidget;
    m_fields->setObjectName(QStringLiteral("formFields"));
    m_fields->setAttribute(Qt::WA_StyledBackground);
    m_fields->setStyleSheet(
        QStringLiteral("#formFields { background: %1; }").arg(ui::style::darkPanelFill.name()));
    auto *body = new QVBoxLayout(m_fields);
    body->setContentsMargins(16, 0, 16, 0);
    body->setSpacing(8);
    m_title = new PostFormField(QStringLiteral("Title"), QStringLiteral("Enter post title..."), 1,
        validateTitle, titleLimit, this);
    // A stored text longer than the limit is cut when the form opens, so saving sends the
    // shortened text even if the user changes nothing in that field.
    m_title->setText(post.title.left(titleLimit));
    m_titleCount = plainLabel(QString(), ui::style::textCaption, discussion::whiteF(0.45), this);
    m_description = new PostFormField(QStringLiteral("Description"),
        QStringLiteral("Share your thoughts..."), 3, validateDescription, descriptionLimit, this);
    m_description->setText(post.description.left(descriptionLimit));
    m_descriptionCount
        = plainLabel(QString(), ui::style::textCaption, discussion::whiteF(0.45), this);
    // Counts the text as typed, including spaces at the ends that the validators ignore: "  ab  "
    // shows 6/100 and still fails validation.
    const auto count = [this] {
        m_titleCount->setText(QStringLiteral("%1/%2").arg(m_title->text().size()).arg(titleLimit));
        m_descriptionCount->setText(
            QStringLiteral("%1/%2").arg(m_description->text().size()).arg(descriptionLimit));
    };
    connect(m_title, &PostFormField::textChanged, this, count);
    connect(m_description, &PostFormField::textChanged, this, count);
    // The texts were set before the connections were made, so the counters need this first call;
    // otherwise they would stay blank until the first edit.
    count();
    body->addWidget(m_title);
    body->addWidget(m_titleCount, 0, Qt::AlignRight);
    body->addWidget(m_description);
    body->addWidget(m_descriptionCount, 0, Qt::AlignRight);
    m_imageArea = new QWidget(this);
    m_imageLayout = new QVBoxLayout(m_imageArea);
    m_imageLayout->setContentsMargins(0, 0, 0, 0);
    m_imageLayout->setSpacing(6);
    body->addWidget(m_imageArea);
    body->addStretch(1);
    m_scroll->setWidget(m_fields);
    layout->addWidget(m_scroll, 1);

    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(16, 0, 16, 0);
    controls->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setStyleSheet(buttonLook());
    connect(m_cancel, &QPushButton::clicked, this, &PostEditForm::close);
    m_update = new QPushButton(QStringLiteral("Update Post"), this);
    m_update->setObjectName(QStringLiteral("updatePost"));
    m_update->setMinimumWidth(110);
    // Both rules have the same selector, so the later background replaces the one from
    // buttonLook() and the rest of the look stays.
    m_update->setStyleSheet(buttonLook()
        + QStringLiteral("QPushButton { background: %1; }").arg(discussion::accent.name()));
    connect(m_update, &QPushButton::clicked, this, [this] { detached(submit()); });
    // A child of the button, so setSaving() can place it in the button's own coordinates over the
    // spot where the text was.
    m_spinner = new ui::LoadingSpinner(14, ui::style::white(255), 2.0, m_update);
    m_spinner->hide();
    controls->addWidget(m_cancel);
    controls->addWidget(m_update);
    layout->addLayout(controls);
    // Has to come after m_imageArea and m_imageLayout exist, because it fills them.
    rebuildImageArea();
}

// Returns nullptr when no overlay could be opened. Otherwise the returned form may delete itself
// later through close(), so a caller that keeps the pointer should hold it in a QPointer.
PostEditForm *PostEditForm::open(
    QWidget *from, const CommunityPost &post, AuthSession *session, std::function<void()> onUpdated)
{
    auto *form = new PostEditForm(post, session, std::move(onUpdated));
    ui::OverlayDialog::Options options;
    options.maximum = QSize(discussion::formMaxWidth, discussion::formMaxHeight);
    options.accessibleName = QStringLiteral("Edit Post");
    ui::OverlayDialog *overlay = ui::OverlayDialog::open(from, form, options);
    if (!overlay)
        return nullptr;
    // Makes "Update Post" the overlay's default button, while the typing focus starts in the title
    // field.
    overlay->setDefaultButton(form->m_update);
    form->m_title->setFocus();
    auto *zoom = new ui::ScaleEffect(form);
    form->setGraphicsEffect(zoom);
    // The change handler is set after construction because it captures the tween itself. Effect
    // and tween both belong to the form and end with it, so the handler can't outlive what it
    // uses.
    auto *grow = new ui::Tween(0.8, discussion::formZoomMs, QEasingCurve::OutCubic, form, {});
    grow->setOnChange([zoom, grow] { zoom->setScale(grow->value()); });
    // Sets the starting size directly, without waiting for the tween to report its first value.
    zoom->setScale(0.8);
    grow->animateTo(1.0);
    return form;
}

// Inside an overlay, the overlay does the closing. A form used without one deletes itself through
// deleteLater(), which waits for the event loop, so a click handler or submit() that is still
// running on this form can finish first.
void PostEditForm::close()
{
    if (ui::OverlayDialog *overlay = ui::OverlayDialog::enclosing(this))
        overlay->close();
    else
        deleteLater();
}

// Replaces the scroll area's own hint with the full height of the fields. If the layout asks for
// 400, of which the scroll area is 150, and the fields need 320, the result is 400 - 150 + 320 =
// 570.
QSize PostEditForm::sizeHint() const
{
    // As wide as allowed and as high as its contents (the overlay keeps it within 600 and the
    // window; the fields scroll when they do not fit).
    const int natural = QWidget::sizeHint().height() - m_scroll->sizeHint().height()
        + m_fields->sizeHint().height();
    return QSize(discussion::formMaxWidth, natural);
}

// Shows either the "Change Image" entry or the preview of the picked file, depending on m_file
// alone; a picture the post already has isn't shown here. The guard drops the layout's cached
// sizes on both ways out, including the early return.
void PostEditForm::rebuildImageArea()
{
    // The form's height follows its contents: the overlay places it again.
    const auto relayout = qScopeGuard([this] {
        if (layout())
            layout()->invalidate();
    });
    clearLayout(m_imageLayout);
    m_imageLayout->addWidget(plainLabel(QStringLiteral("Image (Optional)"), ui::style::textBody,
        discussion::whiteF(0.8), m_imageArea, QFont::DemiBold));
    if (!m_file) {
        auto *change = new QPushButton(QStringLiteral("Change Image"), m_imageArea);
        change->setObjectName(QStringLiteral("changeImage"));
        change->setFlat(true);
        change->setStyleSheet(QStringLiteral(
            "QPushButton { color: %1; border: none; font-weight: 600; text-align: left; }")
                                  .arg(discussion::accent.name()));
        connect(change, &QPushButton::clicked, this, [this] { detached(pickImage()); });
        m_imageLayout->addWidget(change, 0, Qt::AlignLeft);
        return;
    }
    auto *preview = new FilePreview(*m_file, discussion::formPreviewHeight, m_imageArea);
    auto *mark = new QToolButton(preview);
    mark->setObjectName(QStringLiteral("dropImage"));
    mark->setText(QStringLiteral("✕"));
    mark->setStyleSheet(QStringLiteral("QToolButton { color: white; background: %1; "
                                       "border: none; border-radius: 11px; }")
                            .arg(ui::style::css(ui::style::blackF(150.0 / 255.0))));
    mark->setFixedSize(22, 22);
    connect(mark, &QToolButton::clicked, this, &PostEditForm::removeImage);
    // In the top right corner at any width (the form narrows when its scroll bar shows).
    auto *corner = new QHBoxLayout(preview);
    corner->setContentsMargins(0, 6, 6, 0);
    corner->addWidget(mark, 0, Qt::AlignTop | Qt::AlignRight);
    m_imageLayout->addWidget(preview);
}

// A cancelled choice leaves an earlier pick in place, because m_file is replaced only when a new
// file arrives.
QCoro::Task<void> PostEditForm::pickImage()
{
    QPointer<PostEditForm> self(this);
    try {
        const std::optional<PostImagePicker::Picked> picked
            = co_await PostImagePicker::pick(this, {1920, 1080, 85});
        // The form may be gone after the wait. The null check on self has to come before any
        // member is used, and the handler below repeats it for the same reason.
        if (!self || !picked)
            co_return;
        m_file = picked->file;
        rebuildImageArea();
    } catch (const std::exception &e) {
        if (self)
            ui::showErrorToast(this, QStringLiteral("Failed to select image: ") + errorText(e),
                QStringLiteral("Image Selection Error"));
    }
}

// Forgets only the local pick; nothing is sent. A later submit() then passes an empty path, just
// as if no file had been chosen.
void PostEditForm::removeImage()
{
    m_file.reset();
    rebuildImageArea();
}

// Swaps the button text for the spinner and blocks both buttons. The "✕" in the heading stays
// active, so the form can still be closed during a save, which submit() allows for.
void PostEditForm::setSaving(bool saving)
{
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_update->setEnabled(!saving);
    m_update->setText(saving ? QString() : QStringLiteral("Update Post"));
    // Centres the 14 pixel spinner for the button's present size: at a width of 110 it sits at x =
    // (110 - 14) / 2 = 48.
    m_spinner->move((m_update->width() - 14) / 2, (m_update->height() - 14) / 2);
    m_spinner->setVisible(saving);
}

QCoro::Task<void> PostEditForm::submit()
{
    // Both fields are validated before the test, so a user with two mistakes sees both messages at
    // once.
    const bool titleOk = !m_title->validate().has_value();
    const bool descriptionOk = !m_description->validate().has_value();
    // m_saving stops a second request when submit() is called again while the first is still
    // waiting.
    if (!titleOk || !descriptionOk || m_saving)
        co_return;
    setSaving(true);
    // The token stays empty when the session object is gone, not signed in or holds no token; the
    // request is sent all the same.
    const QString token = m_session && m_session->isAuthenticated() && m_session->state().token
        ? m_session->state().token->accessToken
        : QString();
    // Copied into the coroutine because the form, and m_onUpdated with it, may be destroyed during
    // the wait. The window is noted now so that the toast has a place to appear once the form has
    // closed.
    const std::function<void()> onUpdated = m_onUpdated;
    QPointer<QWidget> window(this->window());
    QPointer<PostEditForm> self(this);
    try {
        co_await PostApi::updateCommunityPost(m_post.id, m_title->text().trimmed(),
            m_description->text().trimmed(), std::nullopt, token, m_file.value_or(QString()));
        if (self) {
            // The buttons aren't unlocked on success because the form goes away. The toast belongs
            // to the window, not to the form, and is skipped if the window has gone too.
            self->close();
            if (window)
                ui::showSuccessToast(window,
                    QStringLiteral("Your post has been updated successfully!"),
                    QStringLiteral("Post Updated"));
        }
        // Saved: the card refreshes also when the form was closed meanwhile.
        if (onUpdated)
            onUpdated();
    } catch (const std::exception &e) {
        // With the form closed there is nothing to unlock and nowhere to report the failure, so it
        // ends silently and the callback isn't called.
        if (!self)
            co_return;
        setSaving(false);
        ui::showErrorToast(this, QStringLiteral("Failed to update post: ") + errorText(e),
            QStringLiteral("Update Failed"));
    }
}

} // namespace navro::community
