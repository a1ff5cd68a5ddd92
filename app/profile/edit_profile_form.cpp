#include "app/profile/edit_profile_form.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/common/signal_wait.h"
#include "app/core/records/message_error.h"
#include "app/profile/edit_profile_model.h"
#include "app/profile/profile_api.h"
#include "app/profile/profile_save_error.h"
#include "app/profile/profile_sheet_host.h"
#include "app/profile/profile_style.h"
#include "app/profile/profile_widgets.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"
#include "app/ui/user_avatar.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace navro::profile {

namespace cs = ui::style;
using Field = EditProfileModel::Field;

namespace {

const QString fieldStyle
    = QStringLiteral("QLineEdit, QPlainTextEdit, QComboBox { background: %1; color: %2;"
                     " border: 1px solid %3; border-radius: %5px; padding: 8px 10px;"
                     " font-size: %6px; }"
                     "QLineEdit:focus, QPlainTextEdit:focus { border-color: %4; }")
          .arg(cs::css(cs::faintFill), cs::css(cs::primaryText), cs::css(profile::style::outline),
              cs::css(cs::accent))
          .arg(ui::style::radiusControl)
          .arg(ui::style::textBody);

QLabel *errorLabel(QWidget *parent)
{
    auto *l = ProfileWidgets::label(QString(), cs::textCaption, cs::toastError, 600, parent);
    l->hide();
    return l;
}

// Where preset avatars are written: a folder of the application's own cache.
QString presetFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return {};
    const QString dir = base + QStringLiteral("/avatar-presets");
    return QDir().mkpath(dir) ? dir : QString();
}

} // namespace

QImage EditProfileForm::presetImage(int index, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, profile::style::presetTops[index % presetCount]);
    g.setColorAt(1, profile::style::presetBottoms[index % presetCount]);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(0, 0, size, size);
    p.setBrush(profile::style::presetFigure);
    p.drawEllipse(QRectF(size * 0.34, size * 0.2, size * 0.32, size * 0.32));
    p.drawEllipse(QRectF(size * 0.18, size * 0.58, size * 0.64, size * 0.6));
    return image;
}

EditProfileForm::EditProfileForm(
    QPointer<AuthSession> session, const User &user, bool isDialog, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_model(new EditProfileModel(user, this))
    , m_isDialog(isDialog)
{
    setObjectName(QStringLiteral("editProfileForm"));
    setStyleSheet(fieldStyle);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, cs::popoverCardFill);
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 18);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->addWidget(
        ProfileWidgets::label(QStringLiteral("Edit Profile"), 18, Qt::white, 700, this), 1);
    auto *close = ProfileWidgets::iconButton(
        ProfileIcon::Close, QStringLiteral("Close"), [this] { requestClose(); }, this, 32, 16);
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(6);

    column->addWidget(
        ProfileWidgets::label(QStringLiteral("Photo"), cs::textSmall, cs::whiteF(0.6), 600, this));
    auto *photoRow = new QHBoxLayout;
    photoRow->setSpacing(12);
    ui::UserAvatar::Options options;
    options.avatar = user.avatar;
    options.seed = user.id;
    options.name = user.displayName.value_or(user.username);
    options.size = 56;
    auto *current = new ui::UserAvatar(options, this);
    m_avatarPreview = new QLabel(this);
    m_avatarPreview->setFixedSize(56, 56);
    m_avatarPreview->hide();
    photoRow->addWidget(current);
    photoRow->addWidget(m_avatarPreview);
    connect(m_model, &EditProfileModel::changed, current,
        [this, current] { current->setVisible(!m_model->avatarChanged()); });
    auto *photoTexts = new QVBoxLayout;
    photoTexts->setSpacing(4);
    auto *upload = ProfileWidgets::button(
        QStringLiteral("Upload a photo"), std::nullopt, false, [this] { detached(pickAvatar()); },
        this, 32);
    upload->setObjectName(QStringLiteral("uploadPhoto"));
    photoTexts->addWidget(upload, 0, Qt::AlignLeft);
    photoTexts->addWidget(
        ProfileWidgets::label(QStringLiteral("JPG or PNG, up to 2 MB. A square image works best."),
            cs::textCaption, cs::whiteF(0.45), 400, this));
    auto *noteRow = new QHBoxLayout;
    m_avatarNote = ProfileWidgets::label(QString(), cs::textCaption, cs::accentLight, 600, this);
    noteRow->addWidget(m_avatarNote);
    m_undo = ProfileWidgets::button(
        QStringLiteral("Undo"), std::nullopt, false, [this] { m_model->undoAvatar(); }, this, 24);
    noteRow->addWidget(m_undo);
    noteRow->addStretch();
    photoTexts->addLayout(noteRow);
    photoRow->addLayout(photoTexts, 1);
    column->addLayout(photoRow);
    auto *presetRow = new QHBoxLayout;
    presetRow->setSpacing(8);
    presetRow->addWidget(ProfileWidgets::label(
        QStringLiteral("Presets"), cs::textCaption, cs::whiteF(0.5), 600, this));
    for (int i = 0; i < presetCount; ++i) {
        auto *tile = new QPushButton(this);
        tile->setObjectName(QStringLiteral("preset_") + QString::number(i));
        tile->setFixedSize(36, 36);
        tile->setIcon(QIcon(QPixmap::fromImage(presetImage(i, 72))));
        tile->setIconSize(QSize(32, 32));
        tile->setCursor(Qt::PointingHandCursor);
        tile->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; "
                                           "border-radius: %2px; background: transparent; }")
                                .arg(cs::css(profile::style::outline))
                                .arg(ui::style::radiusCard));
        connect(tile, &QPushButton::clicked, this, [this, i] { applyPresetAvatar(i); });
        presetRow->addWidget(tile);
    }
    presetRow->addStretch();
    column->addLayout(presetRow);
    column->addSpacing(6);

    column->addWidget(
        ProfileWidgets::label(QStringLiteral("Name"), cs::textSmall, cs::whiteF(0.6), 600, this));
    auto *names = new QHBoxLayout;
    names->setSpacing(10);
    auto *firstColumn = new QVBoxLayout;
    m_first = new QLineEdit(m_model->text(Field::firstName), this);
    m_first->setObjectName(QStringLiteral("firstName"));
    m_first->setPlaceholderText(QStringLiteral("First name"));
    m_firstError = errorLabel(this);
    m_firstError->setObjectName(QStringLiteral("firstNameError"));
    firstColumn->addWidget(m_first);
    firstColumn->addWidget(m_firstError);
    auto *lastColumn = new QVBoxLayout;
    m_last = new QLineEdit(m_model->text(Field::lastName), this);
    m_last->setObjectName(QStringLiteral("lastName"));
    m_last->setPlaceholderText(QStringLiteral("Last name (optional)"));
    lastColumn->addWidget(m_last);
    lastColumn->addStretch();
    names->addLayout(firstColumn, 1);
    names->addLayout(lastColumn, 1);
    column->addLayout(names);

    column->addWidget(ProfileWidgets::label(
        QStringLiteral("Username"), cs::textSmall, cs::whiteF(0.6), 600, this));
    m_username = new QLineEdit(m_model->text(Field::username), this);
    m_username->setObjectName(QStringLiteral("username"));
    m_username->setPlaceholderText(QStringLiteral("yourhandle"));
    column->addWidget(m_username);
    m_usernameError = errorLabel(this);
    m_usernameError->setObjectName(QStringLiteral("usernameError"));
    column->addWidget(m_usernameError);

    column->addWidget(
        ProfileWidgets::label(QStringLiteral("Gender"), cs::textSmall, cs::whiteF(0.6), 600, this));
    m_gender = new QComboBox(this);
    m_gender->setObjectName(QStringLiteral("gender"));
    m_gender->addItem(QStringLiteral("Male"), QStringLiteral("male"));
    m_gender->addItem(QStringLiteral("Female"), QStringLiteral("female"));
    m_gender->addItem(QStringLiteral("Other"), QStringLiteral("other"));
    m_gender->addItem(QStringLiteral("Prefer not to say"), QString());
    const int genderIndex = m_gender->findData(m_model->gender());
    m_gender->setCurrentIndex(genderIndex >= 0 ? genderIndex : 3);
    column->addWidget(m_gender);

    column->addWidget(
        ProfileWidgets::label(QStringLiteral("Bio"), cs::textSmall, cs::whiteF(0.6), 600, this));
    m_bio = new QPlainTextEdit(this);
    m_bio->setObjectName(QStringLiteral("bio"));
    m_bio->setPlainText(m_model->text(Field::bio));
    m_bio->setPlaceholderText(QStringLiteral("Tell people what you are watching…"));
    m_bio->setFixedHeight(84);
    column->addWidget(m_bio);
    m_counter = ProfileWidgets::label(QString(), cs::textCaption, cs::whiteF(0.45), 500, this);
    m_counter->setObjectName(QStringLiteral("bioCounter"));
    column->addWidget(m_counter, 0, Qt::AlignRight);

    m_unsaved = ProfileWidgets::label(
        QStringLiteral("You have unsaved changes"), cs::textCaption, cs::amber, 600, this);
    m_unsaved->setObjectName(QStringLiteral("unsavedChanges"));
    column->addWidget(m_unsaved);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    m_cancelButton = ProfileWidgets::button(
        QStringLiteral("Cancel"), std::nullopt, false,
        [this] {
            if (!m_model->saving())
                requestClose();
        },
        this, 38);
    m_saveButton = ProfileWidgets::button(
        QStringLiteral("Save changes"), std::nullopt, true,
        [this] {
            if (m_model->canSave())
                detached(save());
        },
        this, 38);
    m_saveButton->setObjectName(QStringLiteral("saveChanges"));
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    column->addLayout(buttons);

    // Only a real change of a text makes the form dirty (the model compares).
    for (QWidget *field : std::initializer_list<QWidget *> {m_first, m_last, m_username, m_gender})
        field->setMinimumHeight(38);
    connect(m_first, &QLineEdit::textEdited, this,
        [this](const QString &t) { m_model->setText(Field::firstName, t); });
    connect(m_last, &QLineEdit::textEdited, this,
        [this](const QString &t) { m_model->setText(Field::lastName, t); });
    connect(m_username, &QLineEdit::textEdited, this,
        [this](const QString &t) { m_model->setText(Field::username, t); });
    connect(m_bio, &QPlainTextEdit::textChanged, this,
        [this] { m_model->setText(Field::bio, m_bio->toPlainText()); });
    connect(m_gender, &QComboBox::currentIndexChanged, this,
        [this](int) { m_model->setGender(m_gender->currentData().toString()); });
    connect(m_model, &EditProfileModel::changed, this, &EditProfileForm::refresh);
    refresh();
}

void EditProfileForm::refresh()
{
    m_counter->setText(EditProfileModel::bioCounter(m_bio->toPlainText()));
    m_unsaved->setVisible(m_model->hasUnsavedChanges());
    m_saveButton->setEnabled(m_model->canSave());
    m_cancelButton->setEnabled(!m_model->saving());
    const bool changed = m_model->avatarChanged();
    m_undo->setVisible(changed);
    m_avatarNote->setVisible(changed);
    m_avatarNote->setText(m_model->presetAsset() ? QStringLiteral("Using a preset avatar")
                                                 : QStringLiteral("Using your uploaded photo"));
    m_avatarPreview->setVisible(changed);
    if (changed && m_model->avatarFile()) {
        QImageReader reader(*m_model->avatarFile());
        reader.setScaledSize(QSize(56, 56));
        m_avatarPreview->setPixmap(QPixmap::fromImage(reader.read()));
    }
}

void EditProfileForm::showValidation()
{
    const auto first
        = EditProfileModel::validate(Field::firstName, m_model->text(Field::firstName));
    m_firstError->setText(first.value_or(QString()));
    m_firstError->setVisible(first.has_value());
    const auto username
        = EditProfileModel::validate(Field::username, m_model->text(Field::username));
    m_usernameError->setText(username.value_or(QString()));
    m_usernameError->setVisible(username.has_value());
    if (ProfileSheetHost *host = ProfileSheetHost::enclosing(this)) {
        layout()->activate();
        host->place();
    }
}

QCoro::Task<void> EditProfileForm::save()
{
    showValidation();
    if (!m_model->isValid())
        co_return;
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    m_model->setSaving(true);
    QPointer<EditProfileForm> self(this);
    QPointer<AuthSession> session = m_session;
    const QVariantMap fields = m_model->fields();
    const std::optional<QString> image
        = m_model->avatarChanged() ? m_model->avatarFile() : std::nullopt;
    QString failure;
    try {
        ProfileApi api(session);
        const QJsonObject answer = co_await api.saveProfile(fields, image);
        const User saved = self ? self->m_model->mergeSaved(answer) : User();
        if (session && self)
            session->replaceUser(saved);
        if (self) {
            ui::showSuccessToast(self, QStringLiteral("Profile updated"), QStringLiteral("Saved"));
            emit self->saved(saved);
        }
    } catch (const MessageError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    if (!failure.isEmpty())
        ui::showErrorToast(self, mapProfileSaveError(failure), QStringLiteral("Could not save"));
    self->m_model->setSaving(false);
}

void EditProfileForm::requestClose()
{
    if (!m_model->needsDiscardConfirmation()) {
        emit closeRequested();
        return;
    }
    detached(confirmDiscard());
}

QCoro::Task<void> EditProfileForm::confirmDiscard()
{
    QPointer<EditProfileForm> self(this);
    auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Discard changes?"),
        QStringLiteral("Your edits to this profile have not been saved."), QMessageBox::NoButton,
        window());
    box->setTextFormat(Qt::PlainText);
    box->addButton(QStringLiteral("Keep editing"), QMessageBox::RejectRole);
    QPushButton *discard = box->addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    discard->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(cs::css(cs::negative)));
    // Deleted only after its answer was read (a delete-on-close dialog would be gone by then).
    // The wait ends also when the box goes away unanswered (its window destroyed under it).
    box->open();
    QPointer<QMessageBox> guard(box);
    co_await untilSignal(box, &QMessageBox::finished);
    const bool discarded = guard && guard->clickedButton() == discard;
    if (guard)
        guard->deleteLater();
    if (self && discarded)
        emit self->closeRequested();
}

QCoro::Task<void> EditProfileForm::pickAvatar()
{
    QPointer<EditProfileForm> self(this);
    auto *dialog = new QFileDialog(
        window(), QString(), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Deleted only after its answer was read (see confirmDiscard).
    dialog->open();
    QPointer<QFileDialog> guard(dialog);
    co_await untilSignal(dialog, &QFileDialog::finished);
    const int result = guard ? guard->result() : int(QDialog::Rejected);
    const QStringList files = guard ? guard->selectedFiles() : QStringList();
    if (guard)
        guard->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    if (files.isEmpty())
        co_return;
    self->takeAvatarFile(files.first());
}

void EditProfileForm::takeAvatarFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        ui::showErrorToast(this,
            QStringLiteral("Check the app has permission to read your photos."),
            QStringLiteral("Could not open gallery"));
        return;
    }
    // The size is checked before anything is read or sent.
    if (const auto refusal = EditProfileModel::avatarSizeRefusal(info.size())) {
        ui::showErrorToast(this, *refusal, QStringLiteral("Image too large"));
        return;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        ui::showErrorToast(this,
            QStringLiteral("Check the app has permission to read your photos."),
            QStringLiteral("Could not open gallery"));
        return;
    }
    if (image.width() > 800 || image.height() > 800)
        image = image.scaled(800, 800, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString folder = presetFolder();
    const QString target = folder + QStringLiteral("/photo-")
        + QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".jpg");
    if (folder.isEmpty() || !image.save(target, "JPG", 80)) {
        ui::showErrorToast(this,
            QStringLiteral("Check the app has permission to read your photos."),
            QStringLiteral("Could not open gallery"));
        return;
    }
    if (const auto refusal = EditProfileModel::avatarSizeRefusal(QFileInfo(target).size())) {
        QFile::remove(target);
        ui::showErrorToast(this, *refusal, QStringLiteral("Image too large"));
        return;
    }
    m_model->setAvatar(target, std::nullopt);
}

void EditProfileForm::applyPresetAvatar(int index)
{
    const QString asset = QStringLiteral("preset:") + QString::number(index);
    if (m_model->presetAsset() == asset)
        return;
    // Written with a random name in the application's own cache folder, never a fixed name in the
    // shared temporary folder.
    const QString folder = presetFolder();
    const QString target = folder + QStringLiteral("/preset-")
        + QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".png");
    if (folder.isEmpty() || !presetImage(index).save(target, "PNG")) {
        ui::showErrorToast(this, QStringLiteral("That avatar could not be loaded."),
            QStringLiteral("Could not apply avatar"));
        return;
    }
    m_model->setAvatar(target, asset);
}

QCoro::Task<std::optional<User>> EditProfileForm::open(
    QWidget *context, QPointer<AuthSession> session, User user, SaveHandler onSaved)
{
    QWidget *window = context ? context->window() : nullptr;
    const bool dialog = window && window->width() >= 640;
    auto *form = new EditProfileForm(session, user, dialog);
    auto result = std::make_shared<std::optional<User>>();
    ProfileSheetHost *host = ProfileSheetHost::open(context, form,
        dialog ? ProfileSheetHost::Placement::dialog : ProfileSheetHost::Placement::bottomSheet,
        dialog ? QSize(520, 720) : QSize(100000, 100000));
    if (!host)
        co_return std::nullopt;
    QPointer<ProfileSheetHost> guard(host);
    QObject::connect(
        form, &EditProfileForm::saved, host, [guard, result, onSaved](const User &saved) {
            if (onSaved)
                onSaved(saved);
            *result = saved;
            if (guard)
                guard->close();
        });
    QObject::connect(form, &EditProfileForm::closeRequested, host, [guard] {
        if (guard)
            guard->close();
    });
    // Ends also when the sheet goes away without closing (its window destroyed under it).
    co_await untilSignal(host, &ProfileSheetHost::closed);
    co_return *result;
}

} // namespace navro::profile
