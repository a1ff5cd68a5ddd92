/*
 * Shows and runs the profile editing form, in a dialog or a bottom sheet. Input widgets write into
 * the EditProfileModel, whose changed signal runs refresh to update counter, buttons, notes and
 * preview, so the model holds the edits. An avatar reaches the model as a file in the
 * application's cache, written from a picked photo on a worker thread or from a preset. Saving
 * checks the names, sends the fields and hands the merged user to the session. Coroutines here can
 * outlast the form, so they hold it through a QPointer and test that before using it again.
 */
#include "app/profile/edit_profile_form.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/core/common/signal_wait.h"
#include "app/core/records/message_error.h"
#include "app/profile/edit_profile_model.h"
#include "app/profile/preset_avatar_tile.h"
#include "app/profile/profile_api.h"
#include "app/profile/profile_save_error.h"
#include "app/profile/profile_sheet_host.h"
#include "app/profile/profile_style.h"
#include "app/profile/profile_widgets.h"
#include "app/social/avatar_images.h"
#include "app/ui/file_chooser.h"
#include "app/ui/icon_set.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/scroll_page.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/toast_service.h"
#include "app/ui/user_avatar.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QThread>

namespace navro::profile {

namespace cs = ui::style;
using Field = EditProfileModel::Field;

namespace {

constexpr int maxAvatarSide = 800;
constexpr int avatarQuality = 80;
constexpr int previewSize = 88;
constexpr int badgeSize = 30;

const QColor noteGreen = cs::positive; // "Using your uploaded photo"
const QColor unsavedAmber = cs::amber; // "You have unsaved changes"

// The four-argument arg() fills %1 to %4 in one pass; each later call fills the lowest number
// left, so the calls must stay in the order %5, %6, %7.
const QString fieldStyle
    = QStringLiteral("QLineEdit, QPlainTextEdit, QComboBox { background: %1; color: %2;"
                     " border: 1px solid %3; border-radius: %5px; padding: 8px 10px;"
                     " font-size: %6px; selection-background-color: %4; }"
                     "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus {"
                     " border: 1.5px solid %4; }"
                     "QComboBox QAbstractItemView { background: %7; color: %2; }"
                     "QComboBox::drop-down { border: none; width: 32px; }"
                     "QComboBox::down-arrow { image: none; }")
          .arg(cs::css(cs::faintFill), cs::css(cs::primaryText), cs::css(profile::style::outline),
              cs::css(cs::accent))
          .arg(ui::style::radiusControl)
          .arg(ui::style::textBody)
          .arg(cs::css(cs::elevatedFill));

// The kit's drop-down: the field's look with the kit's chevron at its right end (the style's own
// arrow box and triangle are hidden by the field style).
class ChevronComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    // The base class draws field and text first, so the chevron lands on top. In a box 200 px wide
    // it spans 170 to 190, inside the 32 px the field style gives the drop-down area.
    void paintEvent(QPaintEvent *event) override
    {
        QComboBox::paintEvent(event);
        QPainter painter(this);
        constexpr int glyph = 20;
        ui::IconSet::paint(painter, QStringLiteral("expand_more"),
            QRectF(width() - glyph - 10, (height() - glyph) / 2.0, glyph, glyph), cs::whiteF(0.6));
    }
};

QLabel *errorLabel(QWidget *parent)
{
    auto *l = ProfileWidgets::label(QString(), cs::textCaption, cs::toastError, 600, parent);
    l->hide();
    return l;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    return ProfileWidgets::label(text, cs::textSmall, cs::whiteF(0.6), 600, parent);
}

// Where picked and preset avatars are written: a folder of the application's own cache, never a
// fixed name in the shared temporary folder.
QString avatarFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // An empty result means there is nowhere to write, either no cache location or a folder that
    // can't be made; prepareAvatar and applyPresetAvatar both test for it before writing.
    if (base.isEmpty())
        return {};
    const QString dir = base + QStringLiteral("/avatar-presets");
    return QDir().mkpath(dir) ? dir : QString();
}

// Puts a 64-bit random number in hexadecimal between prefix and suffix. A new name for each avatar
// also gives refreshPreview a new key, so choosing a second photo redraws the preview.
QString randomName(const QString &prefix, const QString &suffix)
{
    return prefix + QString::number(QRandomGenerator::system()->generate64(), 16) + suffix;
}

// A picture drawn into a circle, cropped to cover it.
void paintCovered(QPainter &p, const QImage &image, const QRectF &circle)
{
    QPainterPath clip;
    clip.addEllipse(circle);
    // Restored below, so the circular clip does not cut the ring that paintEvent draws next.
    p.save();
    p.setClipPath(clip);
    const QSizeF source = image.size();
    // The larger ratio makes the picture cover the circle. A 400 × 200 picture in an 84 px circle
    // scales by max(0.21, 0.42) = 0.42 to 168 × 84, and 42 px fall outside on each side. The
    // picture must not be null, since its sides are divisors.
    const double scale
        = std::max(circle.width() / source.width(), circle.height() / source.height());
    const QSizeF drawn = source * scale;
    p.drawImage(
        QRectF(circle.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
    p.restore();
}

// The 88 px preview: the chosen picture, or the user's avatar (with the user's default picture),
// inside a 2 px ring that turns violet while a new avatar is chosen.
class AvatarPreview : public QWidget
{
public:
    AvatarPreview(const User &user, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("avatarPreview"));
        setFixedSize(previewSize, previewSize);
        ui::UserAvatar::Options options;
        options.avatar = user.avatar;
        options.seed = user.id;
        options.name = user.username;
        options.size = previewSize - 4;
        m_current = new ui::UserAvatar(options, this);
        m_current->move(2, 2);
        m_current->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // A new avatar (its picture), or none for the user's own.
    void setChosen(std::optional<QImage> picture)
    {
        // The optional tells whether a new avatar is chosen, the image what it looks like; a null
        // image means chosen but not decodable, and is painted as a faint disc. The avatar widget
        // is a child and would be painted over the picture, so it is hidden meanwhile.
        m_chosen = std::move(picture);
        m_current->setVisible(!m_chosen);
        update();
    }
    bool isChanged() const { return m_chosen.has_value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (m_chosen) {
            if (!m_chosen->isNull()) {
                paintCovered(p, *m_chosen, inner);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(cs::white(20));
                p.drawEllipse(inner);
            }
        }
        // A 2 px pen is centred on its path, so the 1 px inset below puts the ring exactly on the
        // outer 2 px.
        p.setPen(QPen(m_chosen ? cs::accent : cs::whiteF(0.12), 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    ui::UserAvatar *m_current;
    std::optional<QImage> m_chosen;
};

// The violet round camera badge on the preview: chooses a photo.
class CameraBadge : public QAbstractButton
{
public:
    explicit CameraBadge(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("cameraBadge"));
        setFixedSize(badgeSize, badgeSize);
        setCursor(Qt::PointingHandCursor);
        // Reached with Tab only: a click does not move the focus out of the field being edited.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Choose a photo"));
        setToolTip(QStringLiteral("Choose a photo"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(cs::bottomSheetFill, 2.0));
        p.setBrush(underMouse() ? cs::accent.lighter(110) : cs::accent);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        if (hasFocus()) {
            p.setPen(QPen(cs::accentLight, cs::focusRingWidth));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        ui::IconSet::paint(
            p, QStringLiteral("photo_camera"), QRectF(8, 8, 14, 14), ui::style::white(255));
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // click() emits the same signal as the mouse does, so Enter opens the chooser; returning
        // here keeps the key from going on to the parent widgets.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

// The profile sheet's drag handle.
QWidget *dragHandle(QWidget *parent)
{
    auto *handle = new QWidget(parent);
    handle->setFixedSize(40, 4);
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(cs::css(cs::whiteF(0.12))));
    return handle;
}

} // namespace

// Gives a null image for an index outside the asset list, so the tiles can be built from a fixed
// count. The scaled size is exact: an asset that is not square would be stretched to it.
QImage EditProfileForm::presetImage(int index)
{
    const QStringList &assets = defaultAvatarAssets();
    if (index < 0 || index >= assets.size())
        return {};
    QImageReader reader(assets.at(index));
    reader.setScaledSize(QSize(192, 192));
    return reader.read();
}

// Reads a picture, shrinks it to fit and writes a copy into the folder. It runs on
// takeAvatarFile's worker thread, so it touches no widget and reports through the returned value
// alone. The file path is filled in only on success, and the caller then owns the file; when
// writing fails or the result is too large, the written file is removed.
EditProfileForm::PreparedAvatar EditProfileForm::prepareAvatar(
    const QString &path, const QString &folder)
{
    PreparedAvatar prepared;
    if (folder.isEmpty())
        return prepared;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    // Fitted to 800 × 800 while it is decoded where the format allows; the loader's own
    // allocation limit refuses pictures too large to decode.
    const QSize full = reader.size();
    // 4000 × 3000 becomes 800 × 600. A format that can't tell its size beforehand gives an invalid
    // size and is decoded in full; the check after reading then shrinks it. The limit is square,
    // so a rotation by the auto-transform does not matter.
    if (full.isValid() && (full.width() > maxAvatarSide || full.height() > maxAvatarSide))
        reader.setScaledSize(full.scaled(maxAvatarSide, maxAvatarSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return prepared;
    if (image.width() > maxAvatarSide || image.height() > maxAvatarSide)
        image = image.scaled(
            maxAvatarSide, maxAvatarSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // PNG input stays PNG, which keeps its transparency; anything else becomes JPEG at quality 80.
    const bool png = format == "png";
    const QString target = folder + QLatin1Char('/')
        + randomName(
            QStringLiteral("photo-"), png ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    QImageWriter writer(target, png ? "png" : "jpeg");
    if (!png)
        writer.setQuality(avatarQuality);
    // JPEG has no alpha channel, so the image is converted to a format without one. A failed write
    // may leave a partial file, hence the removal.
    if (!writer.write(png ? image : image.convertToFormat(QImage::Format_RGB32))) {
        QFile::remove(target);
        return prepared;
    }
    // The limit applies to the re-encoded file, not to the one picked, so a large photo can still
    // pass once shrunk. The size is also kept on refusal, because takeAvatarFile builds its
    // message from it.
    prepared.bytes = QFileInfo(target).size();
    prepared.size = image.size();
    if (EditProfileModel::avatarSizeRefusal(prepared.bytes)) {
        QFile::remove(target);
        prepared.outcome = PreparedAvatar::Outcome::tooLarge;
        return prepared;
    }
    prepared.outcome = PreparedAvatar::Outcome::ready;
    prepared.file = target;
    return prepared;
}

// Builds the widgets from the model's values, connects the fields to the model last and then calls
// refresh once. The order matters: filling the bio or selecting the gender after those connections
// would run the edit handlers.
EditProfileForm::EditProfileForm(
    QPointer<AuthSession> session, const User &user, bool isDialog, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_model(new EditProfileModel(user, this))
    , m_isDialog(isDialog)
{
    setObjectName(QStringLiteral("editProfileForm"));
    setAccessibleName(QStringLiteral("Edit Profile"));
    setStyleSheet(fieldStyle);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (m_isDialog) {
        outer->addSpacing(8);
    } else {
        outer->addSpacing(10);
        outer->addWidget(dragHandle(this), 0, Qt::AlignHCenter);
        outer->addSpacing(4);
    }

    // Header: the title over its caption, the close control at the right.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 16, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        ProfileWidgets::label(QStringLiteral("Edit Profile"), ui::text::sheetTitle, this));
    titles->addWidget(ProfileWidgets::label(QStringLiteral("Profile"), ui::text::caption, this));
    header->addLayout(titles, 1);
    auto *close = ProfileWidgets::iconButton(
        QStringLiteral("close"), QStringLiteral("Close"), [this] { requestClose(); }, this, 32, 16);
    close->setObjectName(QStringLiteral("closeForm"));
    header->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(header);
    outer->addSpacing(20);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("editProfileScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(cs::transparentScrollAreaStyleSheet());
    m_column = new ui::ScrollPage;
    m_column->setObjectName(QStringLiteral("editProfileColumn"));
    m_column->setAttribute(Qt::WA_StyledBackground);
    m_column->setStyleSheet(QStringLiteral("#editProfileColumn { background: transparent; }"));
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(20, 0, 20, 20);
    column->setSpacing(0);

    // Photo.
    column->addWidget(heading(QStringLiteral("Photo"), m_column));
    column->addSpacing(10);
    auto *photoRow = new QHBoxLayout;
    photoRow->setSpacing(16);
    auto *previewBox = new QWidget(m_column);
    previewBox->setFixedSize(previewSize + 4, previewSize + 4);
    auto *preview = new AvatarPreview(user, previewBox);
    // Kept under a base type, since AvatarPreview is known in this source file only;
    // refreshPreview casts it back.
    m_preview = preview;
    auto *badge = new CameraBadge(previewBox);
    // The box is 92 px and the badge 30, so the badge starts at 62 and hangs 4 px over the right
    // and lower edges of the preview.
    badge->move(previewSize + 4 - badgeSize, previewSize + 4 - badgeSize);
    connect(badge, &QAbstractButton::clicked, this, [this] { detached(pickAvatar()); });
    photoRow->addWidget(previewBox, 0, Qt::AlignTop);
    auto *photoTexts = new QVBoxLayout;
    photoTexts->setSpacing(6);
    auto *upload = ProfileWidgets::button(
        QStringLiteral("Upload a photo"), QStringLiteral("upload"), false,
        [this] { detached(pickAvatar()); }, m_column, 34);
    upload->setObjectName(QStringLiteral("uploadPhoto"));
    photoTexts->addWidget(upload, 0, Qt::AlignLeft);
    auto *hint = ProfileWidgets::label(
        QStringLiteral("JPG or PNG, up to 2 MB. A square image works best."), cs::textCaption,
        cs::whiteF(0.45), 400, m_column);
    hint->setWordWrap(true);
    photoTexts->addWidget(hint);
    photoTexts->addStretch();
    photoRow->addLayout(photoTexts, 1);
    column->addLayout(photoRow);
    m_avatarNoteRow = new QWidget(m_column);
    auto *noteRow = new QHBoxLayout(m_avatarNoteRow);
    noteRow->setContentsMargins(0, 8, 0, 0);
    m_avatarNote
        = ProfileWidgets::label(QString(), ui::text::note.withColour(noteGreen), m_avatarNoteRow);
    m_avatarNote->setObjectName(QStringLiteral("avatarNote"));
    noteRow->addWidget(m_avatarNote, 1);
    auto *undo = ProfileWidgets::button(
        QStringLiteral("Undo"), std::nullopt, false, [this] { m_model->undoAvatar(); },
        m_avatarNoteRow, 26);
    undo->setObjectName(QStringLiteral("undoAvatar"));
    noteRow->addWidget(undo);
    column->addWidget(m_avatarNoteRow);
    column->addSpacing(20);
    column->addWidget(heading(QStringLiteral("Presets"), m_column));
    column->addSpacing(10);
    auto *presetRow = new QHBoxLayout;
    presetRow->setSpacing(12);
    for (int i = 0; i < presetCount; ++i) {
        auto *tile = new PresetAvatarTile(presetImage(i), false, m_column);
        tile->setObjectName(QStringLiteral("preset_") + QString::number(i));
        connect(tile, &QAbstractButton::clicked, this, [this, i] { applyPresetAvatar(i); });
        m_presets.append(tile);
        presetRow->addWidget(tile);
    }
    presetRow->addStretch();
    column->addLayout(presetRow);
    column->addSpacing(24);

    // Name.
    column->addWidget(heading(QStringLiteral("Name"), m_column));
    column->addSpacing(8);
    m_names = new QBoxLayout(QBoxLayout::LeftToRight);
    m_names->setSpacing(12);
    auto *firstColumn = new QVBoxLayout;
    firstColumn->setSpacing(4);
    m_first = new QLineEdit(m_model->text(Field::firstName), m_column);
    m_first->setObjectName(QStringLiteral("firstName"));
    m_first->setPlaceholderText(QStringLiteral("First name"));
    m_firstError = errorLabel(m_column);
    m_firstError->setObjectName(QStringLiteral("firstNameError"));
    firstColumn->addWidget(m_first);
    firstColumn->addWidget(m_firstError);
    auto *lastColumn = new QVBoxLayout;
    lastColumn->setSpacing(4);
    m_last = new QLineEdit(m_model->text(Field::lastName), m_column);
    m_last->setObjectName(QStringLiteral("lastName"));
    m_last->setPlaceholderText(QStringLiteral("Last name (optional)"));
    lastColumn->addWidget(m_last);
    // Keeps the last-name input level with the first-name input when an error message makes the
    // other column taller.
    lastColumn->addStretch();
    m_names->addLayout(firstColumn, 1);
    m_names->addLayout(lastColumn, 1);
    column->addLayout(m_names);
    column->addSpacing(16);

    // Username.
    column->addWidget(heading(QStringLiteral("Username"), m_column));
    column->addSpacing(8);
    m_username = new QLineEdit(m_model->text(Field::username), m_column);
    m_username->setObjectName(QStringLiteral("username"));
    m_username->setPlaceholderText(QStringLiteral("yourhandle"));
    column->addWidget(m_username);
    m_usernameError = errorLabel(m_column);
    m_usernameError->setObjectName(QStringLiteral("usernameError"));
    column->addSpacing(4);
    column->addWidget(m_usernameError);
    column->addSpacing(12);

    // Gender, in the order the selector offers it.
    column->addWidget(heading(QStringLiteral("Gender"), m_column));
    column->addSpacing(8);
    m_gender = new ChevronComboBox(m_column);
    m_gender->setObjectName(QStringLiteral("gender"));
    m_gender->setAccessibleName(QStringLiteral("Gender"));
    m_gender->addItem(QStringLiteral("Prefer not to say"), QString());
    m_gender->addItem(QStringLiteral("Male"), QStringLiteral("male"));
    m_gender->addItem(QStringLiteral("Female"), QStringLiteral("female"));
    m_gender->addItem(QStringLiteral("Other"), QStringLiteral("other"));
    // A stored gender that is not in the list shows the first item. The signal is not connected
    // yet, so the model keeps the stored value until the user picks something.
    const int genderIndex = m_gender->findData(m_model->gender());
    m_gender->setCurrentIndex(genderIndex >= 0 ? genderIndex : 0);
    column->addWidget(m_gender);
    column->addSpacing(16);

    // Bio, with its counter.
    auto *bioHeading = new QHBoxLayout;
    bioHeading->addWidget(heading(QStringLiteral("Bio"), m_column));
    bioHeading->addStretch();
    m_counter = ProfileWidgets::label(QString(), cs::textCaption, cs::whiteF(0.25), 500, m_column);
    m_counter->setObjectName(QStringLiteral("bioCounter"));
    bioHeading->addWidget(m_counter);
    column->addLayout(bioHeading);
    column->addSpacing(8);
    m_bio = new QPlainTextEdit(m_column);
    m_bio->setObjectName(QStringLiteral("bio"));
    m_bio->setTabChangesFocus(true);
    m_bio->setPlainText(m_model->text(Field::bio));
    // What the editor shows after loading is the base for onBioEdited, which measures the next
    // edit against it.
    m_shownBio = m_bio->toPlainText();
    m_bio->setPlaceholderText(QStringLiteral("Tell people what you are watching…"));
    // Four lines of text.
    m_bio->setFixedHeight(m_bio->fontMetrics().lineSpacing() * 4 + 26);
    column->addWidget(m_bio);
    column->addSpacing(24);

    // Buttons.
    m_saveButton = ProfileWidgets::button(
        QStringLiteral("Save changes"), std::nullopt, true,
        [this] {
            if (m_model->canSave())
                detached(save());
        },
        m_column, 44);
    m_saveButton->setObjectName(QStringLiteral("saveChanges"));
    column->addWidget(m_saveButton);
    column->addSpacing(8);
    m_cancelButton = ProfileWidgets::button(
        QStringLiteral("Cancel"), std::nullopt, false,
        [this] {
            if (!m_model->saving())
                requestClose();
        },
        m_column, 44);
    m_cancelButton->setObjectName(QStringLiteral("cancelForm"));
    column->addWidget(m_cancelButton);
    m_unsaved = ProfileWidgets::label(QStringLiteral("You have unsaved changes"),
        ui::text::caption.withWeight(QFont::DemiBold).withColour(unsavedAmber), m_column);
    m_unsaved->setObjectName(QStringLiteral("unsavedChanges"));
    m_unsaved->setContentsMargins(0, 4, 0, 0);
    column->addWidget(m_unsaved);
    column->addStretch();
    m_scroll->setWidget(m_column);
    outer->addWidget(m_scroll, 1);

    // Only a real change of a text makes the form dirty (the model compares).
    for (QWidget *field : std::initializer_list<QWidget *> {m_first, m_last, m_username, m_gender})
        field->setMinimumHeight(38);
    // textEdited comes from the user's editing only, not from setText, so filling a field by code
    // doesn't count as an edit.
    connect(m_first, &QLineEdit::textEdited, this,
        [this](const QString &t) { m_model->setText(Field::firstName, t); });
    connect(m_last, &QLineEdit::textEdited, this,
        [this](const QString &t) { m_model->setText(Field::lastName, t); });
    connect(m_username, &QLineEdit::textEdited, this,
        [this](const QString &t) { m_model->setText(Field::username, t); });
    connect(m_bio->document(), &QTextDocument::contentsChange, this, &EditProfileForm::onBioEdited);
    connect(m_gender, &QComboBox::currentIndexChanged, this,
        [this](int) { m_model->setGender(m_gender->currentData().toString()); });
    connect(m_model, &EditProfileModel::changed, this, &EditProfileForm::refresh);
    refresh();
}

QSize EditProfileForm::sizeHint() const
{
    // The whole column, so that the dialog is as tall as it needs (up to its limit); what does
    // not fit scrolls.
    const int chrome = layout()->sizeHint().height() - m_scroll->sizeHint().height();
    // A layout hint of 300, of which the scroll area contributes 200, leaves 100 around it; with a
    // column of 900 the hint becomes 520 × 1002. The scroll area's own hint is taken out because
    // Qt caps it, whatever height the content needs.
    return {520, chrome + m_column->sizeHint().height() + 2};
}

// Runs after each change of the document, so the excess is already in the editor and has to be
// taken out again. Pure deletions pass untouched; for an insertion, the text on both sides stays
// and only the inserted part is shortened.
void EditProfileForm::onBioEdited(int position, int removed, int added)
{
    Q_UNUSED(removed);
    // setPlainText below emits contentsChange again; without this flag the trimming would call
    // itself.
    if (m_limitingBio)
        return;
    const QString text = m_bio->toPlainText();
    // A stored bio of 250 gives a limit of 250; after a deletion to 240 the next limit is 240, and
    // so on down to 200.
    const int limit = std::max(EditProfileModel::bioLimit, EditProfileModel::bioLength(m_shownBio));
    if (added > 0 && EditProfileModel::bioLength(text) > limit) {
        // Typing or pasting stops at 200 characters; a longer stored bio may only shrink. Of
        // what was put in, only the characters that fit stay.
        const QString before = text.left(position);
        const QString inserted = text.mid(position, added);
        const QString after = text.mid(position + added);
        // With a limit of 200 and 195 characters around the insertion, 5 fit: pasting 10 keeps the
        // first 5. Without room nothing of the insertion stays.
        const int room = std::max(0, limit - EditProfileModel::bioLength(before + after));
        // Stepping over grapheme boundaries keeps a combined character, such as an emoji made of
        // several code points, whole or drops it whole.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, inserted);
        int cut = 0;
        for (int kept = 0; kept < room; ++kept) {
            const qsizetype next = finder.toNextBoundary();
            if (next < 0)
                break;
            cut = int(next);
        }
        m_limitingBio = true;
        m_bio->setPlainText(before + inserted.left(cut) + after);
        // setPlainText puts the cursor at the start; it goes back behind the last kept character,
        // where typing would go on.
        QTextCursor cursor = m_bio->textCursor();
        cursor.setPosition(int(before.size()) + cut);
        m_bio->setTextCursor(cursor);
        m_limitingBio = false;
    }
    m_shownBio = m_bio->toPlainText();
    m_model->setText(Field::bio, m_shownBio);
    refresh();
}

// Brings the widgets that depend on the model or the bio text up to date. It only reads from the
// model, so it can run on the changed signal without setting off another round, and repeated calls
// give the same result.
void EditProfileForm::refresh()
{
    const QString bio = m_bio->toPlainText();
    m_counter->setText(EditProfileModel::bioCounter(bio));
    // Red once a (stored) bio is over the limit. A style sheet of its own: the form's style sheet
    // would take a palette colour back.
    const bool over = EditProfileModel::bioLength(bio) > EditProfileModel::bioLimit;
    m_counter->setProperty("over", over);
    m_counter->setStyleSheet(
        QStringLiteral("color: %1;").arg(cs::css(over ? cs::negative : cs::whiteF(0.25))));
    m_unsaved->setVisible(m_model->hasUnsavedChanges());
    m_saveButton->setEnabled(m_model->canSave());
    m_saveButton->setBusy(m_model->saving());
    m_cancelButton->setEnabled(!m_model->saving());
    const bool changed = m_model->avatarChanged();
    m_avatarNoteRow->setVisible(changed);
    m_avatarNote->setText(m_model->presetAsset() ? QStringLiteral("Using a preset avatar")
                                                 : QStringLiteral("Using your uploaded photo"));
    // With no preset chosen the optional is empty and equals no string, so no tile is selected.
    // The "-" is used for tiles beyond the asset list, which would otherwise be compared with an
    // empty string.
    for (int i = 0; i < m_presets.size(); ++i)
        m_presets.at(i)->setSelected(
            m_model->presetAsset() == defaultAvatarAssets().value(i, QStringLiteral("-")));
    refreshPreview();
}

void EditProfileForm::refreshPreview()
{
    auto *preview = static_cast<AvatarPreview *>(m_preview);
    // Read again only when the choice changed, not on every keystroke.
    const QString key = m_model->avatarChanged() ? m_model->presetAsset().value_or(QString())
            + QLatin1Char('|') + m_model->avatarFile().value_or(QString())
                                                 : QString();
    // A chosen avatar's key contains "|", as in "|photo.png" for a file, so it never equals the
    // empty key of the user's own avatar.
    if (m_previewKey == key)
        return;
    m_previewKey = key;
    if (!m_model->avatarChanged()) {
        preview->setChosen(std::nullopt);
        return;
    }
    QImage picture;
    if (m_model->presetAsset())
        picture = QImageReader(*m_model->presetAsset()).read();
    if (picture.isNull() && m_model->avatarFile()) {
        QImageReader reader(*m_model->avatarFile());
        reader.setAutoTransform(true);
        // Covers twice the preview's side: 800 × 400 becomes 352 × 176, so after cropping both
        // directions still have 176 px for the 88 px preview.
        reader.setScaledSize(reader.size().scaled(
            QSize(previewSize * 2, previewSize * 2), Qt::KeepAspectRatioByExpanding));
        picture = reader.read();
    }
    preview->setChosen(picture);
}

// The 40 are the column's left and right margins of 20 each, so the inputs change direction at a
// column width of 360.
void EditProfileForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The two name inputs side by side from 320 px of section width, else one above the other.
    m_names->setDirection(
        m_column->width() - 40 >= 320 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void EditProfileForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath surface;
    const QRectF r = rect();
    // The sheet's shape reaches 20 px below the widget, as far as its corner radius, and the clip
    // cuts that part off; so only its upper corners look round.
    if (m_isDialog)
        surface.addRoundedRect(r, 20, 20);
    else
        surface.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);
    p.setClipRect(rect());
    p.fillPath(surface, cs::bottomSheetFill);
    p.setPen(QPen(cs::whiteF(0.06), 1.0));
    p.drawPath(surface);
}

// Writes or hides both messages and then resizes the form to the column's new height. save calls
// it before checking validity, so a message from an earlier try disappears once its field is
// corrected.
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
    // The form grows by the messages (within its limit).
    m_column->layout()->activate();
    // The layout was activated just before, so the height asked for here already includes the
    // messages. Which of the two hosts encloses the form decides how it is placed.
    if (ui::OverlayDialog *dialog = ui::OverlayDialog::enclosing(this))
        setGeometry(dialog->cardGeometry());
    else if (ProfileSheetHost *host = ProfileSheetHost::enclosing(this))
        host->place();
    if (first)
        m_scroll->ensureWidgetVisible(m_first, 20, 40);
    else if (username)
        m_scroll->ensureWidgetVisible(m_username, 20, 40);
}

// Saves the form in steps: validate, lock the form, send, hand the result to the session, tell the
// listeners, unlock. A failed request skips the session and the saved signal, ends in a toast and
// leaves the edits in place for another try.
QCoro::Task<void> EditProfileForm::save()
{
    if (m_model->saving())
        co_return;
    showValidation();
    if (!m_model->isValid())
        co_return;
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // Set before the first wait, so a second call ends at the check above.
    m_model->setSaving(true);
    QPointer<EditProfileForm> self(this);
    QPointer<AuthSession> session = m_session;
    // Read before the request and passed to replaceUser, so the session gets the epoch the save
    // began in, not the one current when the answer comes.
    const std::optional<quint64> epoch
        = session ? std::optional(session->sessionEpoch()) : std::nullopt;
    // Everything the saved user is made of is taken now: the form may be closed before the
    // answer comes, and the save still ends in the session.
    const QVariantMap fields = m_model->fields();
    const User started = m_model->user();
    const std::optional<QString> image
        = m_model->avatarChanged() ? m_model->avatarFile() : std::nullopt;
    QString failure;
    try {
        ProfileApi api(session);
        const QJsonObject answer = co_await api.saveProfile(fields, image);
        const User saved = EditProfileModel::mergeSaved(started, fields, answer);
        if (session)
            session->replaceUser(saved, epoch);
        // The saved signal can close the form, as open connects it, which is why self is tested
        // once more below.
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

bool EditProfileForm::asking() const
{
    auto *question = qobject_cast<ui::OverlayDialog *>(m_question.data());
    // A question that is already closing no longer counts, so a new request to close can ask
    // again.
    return question && !question->isClosing();
}

// The common way out for the close control, Cancel and the host's dismiss handler. It emits
// closeRequested at once or leaves that to the discard question; while the question is open,
// further requests are ignored.
void EditProfileForm::requestClose()
{
    if (asking())
        return;
    if (!m_model->needsDiscardConfirmation()) {
        emit closeRequested();
        return;
    }
    detached(confirmDiscard());
}

QCoro::Task<void> EditProfileForm::confirmDiscard()
{
    if (asking())
        co_return;
    QPointer<EditProfileForm> self(this);
    ui::OverlayDialog::Question question;
    question.title = QStringLiteral("Discard changes?");
    question.text = QStringLiteral("Your edits to this profile have not been saved.");
    question.confirmLabel = QStringLiteral("Discard");
    question.cancelLabel = QStringLiteral("Keep editing");
    question.destructive = true;
    ui::OverlayDialog *dialog = ui::OverlayDialog::ask(this, question, [self] {
        // Only "Discard", while the form is still shown, closes it.
        if (self)
            emit self->closeRequested();
    });
    if (!dialog)
        co_return;
    dialog->setObjectName(QStringLiteral("discardQuestion"));
    m_question = dialog;
    co_await untilSignal(dialog, &ui::OverlayDialog::closed);
}

QCoro::Task<void> EditProfileForm::pickAvatar()
{
    QPointer<EditProfileForm> self(this);
    // A named value, not a temporary in the awaited call (see the post image picker).
    ui::FileChooser::Options options {QStringLiteral("Choose a photo"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("Images (*.png *.jpg *.jpeg)"), QFileDialog::ExistingFile};
    const QStringList files = co_await ui::FileChooser::choose(this, std::move(options));
    if (!self || files.isEmpty())
        co_return;
    co_await self->takeAvatarFile(files.first());
}

// Turns a picked path into the model's avatar: check the file, prepare a copy on a worker, wait,
// then act on the outcome. The model is changed only at the end, so a refused or unreadable
// picture leaves the earlier choice as it was.
QCoro::Task<void> EditProfileForm::takeAvatarFile(QString path)
{
    QPointer<EditProfileForm> self(this);
    if (!QFileInfo(path).isFile()) {
        ui::showErrorToast(this,
            QStringLiteral("Check the app has permission to read your photos."),
            QStringLiteral("Could not open gallery"));
        co_return;
    }
    // Decoded, scaled and encoded on a worker: a large picture never holds up the window.
    const QString folder = avatarFolder();
    // Shared between this coroutine and the worker's function, so it lives as long as either needs
    // it. It is read only after the thread has finished, which makes a lock unnecessary.
    auto prepared = std::make_shared<PreparedAvatar>();
    QThread *worker
        = QThread::create([path, folder, prepared] { *prepared = prepareAvatar(path, folder); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    co_await untilSignal(worker, &QThread::finished);
    // Nobody is left to own the prepared file, so it is deleted here.
    if (!self) {
        if (!prepared->file.isEmpty())
            QFile::remove(prepared->file);
        co_return;
    }
    switch (prepared->outcome) {
    case PreparedAvatar::Outcome::unreadable:
        ui::showErrorToast(self,
            QStringLiteral("Check the app has permission to read your photos."),
            QStringLiteral("Could not open gallery"));
        co_return;
    case PreparedAvatar::Outcome::tooLarge:
        ui::showErrorToast(self,
            EditProfileModel::avatarSizeRefusal(prepared->bytes).value_or(QString()),
            QStringLiteral("Image too large"));
        co_return;
    case PreparedAvatar::Outcome::ready:
        break;
    }
    self->m_model->setAvatar(prepared->file, std::nullopt);
}

// Copies a preset into the cache and gives the model both the copy and its asset name: save sends
// the copy as the new avatar, and the asset name lets refresh mark the tile.
void EditProfileForm::applyPresetAvatar(int index)
{
    const QStringList &assets = defaultAvatarAssets();
    if (index < 0 || index >= assets.size())
        return;
    const QString asset = assets.at(index);
    if (m_model->presetAsset() == asset) {
        refresh(); // a tap on the chosen tile leaves it chosen
        return;
    }
    // The picture's own bytes, written under a random name in the application's own cache
    // folder (never a fixed name in the shared temporary folder).
    const QString folder = avatarFolder();
    QFile source(asset);
    const QString target = folder + QLatin1Char('/')
        + randomName(QStringLiteral("preset-"), QLatin1Char('-') + QFileInfo(asset).fileName());
    QFile out(target);
    // An empty folder is tested first, so nothing is opened under a path that would start at the
    // root. write may only fill a buffer, so an error such as a full disk can show up as late as
    // flush.
    if (folder.isEmpty() || !source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
        || out.write(source.readAll()) < 0 || !out.flush()) {
        out.remove();
        ui::showErrorToast(this, QStringLiteral("That avatar could not be loaded."),
            QStringLiteral("Could not apply avatar"));
        refresh();
        return;
    }
    out.close();
    m_model->setAvatar(target, asset);
}

// Opens the form in a dialog, or in a bottom sheet when the window is narrower than 640 px or
// there is no context widget, and waits for it to close. Gives the saved user, or none when the
// form was left without saving.
QCoro::Task<std::optional<User>> EditProfileForm::open(
    QWidget *context, QPointer<AuthSession> session, User user, SaveHandler onSaved)
{
    QWidget *window = context ? context->window() : nullptr;
    const bool asDialog = window && window->width() >= 640;
    auto *form = new EditProfileForm(session, user, asDialog);
    auto result = std::make_shared<std::optional<User>>();
    // Leaving by the barrier, Escape or the close control follows the form's close rule.
    QPointer<QWidget> host;
    std::function<void()> closeHost;
    if (asDialog) {
        ui::OverlayDialog::Options options;
        options.maximum = QSize(520, 720);
        options.barrierOpacity = 0.7;
        options.accessibleName = QStringLiteral("Edit Profile");
        ui::OverlayDialog *dialog = ui::OverlayDialog::open(context, form, options);
        if (!dialog)
            co_return std::nullopt;
        QPointer<EditProfileForm> guardForm(form);
        dialog->setDismissHandler([guardForm] {
            if (guardForm)
                guardForm->requestClose();
        });
        host = dialog;
        QPointer<ui::OverlayDialog> guard(dialog);
        // Both kinds of host end up behind one closing function, which does nothing once its host
        // is gone.
        closeHost = [guard] {
            if (guard)
                guard->close();
        };
    } else {
        ProfileSheetHost *sheet = ProfileSheetHost::open(
            context, form, ProfileSheetHost::Placement::bottomSheet, QSize(100000, 100000));
        if (!sheet)
            co_return std::nullopt;
        QPointer<EditProfileForm> guardForm(form);
        sheet->setDismissHandler([guardForm] {
            if (guardForm)
                guardForm->requestClose();
        });
        host = sheet;
        QPointer<ProfileSheetHost> guard(sheet);
        closeHost = [guard] {
            if (guard)
                guard->close();
        };
    }
    // The host is the context object, so the connection ends with it. The result is stored before
    // closeHost, because closing is what lets the waiting coroutine go on and read it.
    QObject::connect(form, &EditProfileForm::saved, host.data(),
        [closeHost, result, onSaved](const User &saved) {
            if (onSaved)
                onSaved(saved);
            *result = saved;
            closeHost();
        });
    QObject::connect(
        form, &EditProfileForm::closeRequested, host.data(), [closeHost] { closeHost(); });
    // Ends also when the host goes away without closing (its window destroyed under it).
    if (auto *dialog = qobject_cast<ui::OverlayDialog *>(host.data()))
        co_await untilSignal(dialog, &ui::OverlayDialog::closed);
    else if (auto *sheet = qobject_cast<ProfileSheetHost *>(host.data()))
        co_await untilSignal(sheet, &ProfileSheetHost::closed);
    co_return *result;
}

} // namespace navro::profile
