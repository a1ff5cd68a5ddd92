#pragma once

#include "app/core/records/user.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QScrollArea;

namespace navro {
class AuthSession;
}

namespace navro::profile {

class EditProfileModel;
class PresetAvatarTile;
class ProfileButton;

// The profile form: photo (a picked image or one of the four default pictures as a preset),
// first and last name, username, gender and bio (at most 200 characters). Saving sends the
// fields (and the image) and hands the saved user on; a save still puts the saved user into the
// session when the form was closed meanwhile. Leaving with edits (the close control, "Cancel",
// Escape or a click beside the form) asks "Discard changes?" first.
class EditProfileForm : public QWidget
{
    Q_OBJECT
public:
    using SaveHandler = std::function<void(const User &)>;

    EditProfileForm(
        QPointer<AuthSession> session, const User &user, bool isDialog, QWidget *parent = nullptr);

    // The kit's overlay dialog (at most 520 × 720) when the window is at least 640 wide, else a
    // bottom sheet. Completes with the saved user, or nothing when dismissed.
    static QCoro::Task<std::optional<User>> open(
        QWidget *context, QPointer<AuthSession> session, User user, SaveHandler onSaved);

    EditProfileModel &model() const { return *m_model; }
    bool isDialog() const { return m_isDialog; }

    QCoro::Task<void> save();
    // "Discard changes?" over the window; "Discard" closes the form. Completes when the question
    // has closed.
    QCoro::Task<void> confirmDiscard();
    QCoro::Task<void> pickAvatar();
    // Takes an image file as the new avatar: scaled to fit 800 × 800 and encoded (JPEG at
    // quality 80, PNG kept PNG) off the UI thread, then refused when the result is over 2 MB or
    // the file is no picture.
    QCoro::Task<void> takeAvatarFile(QString path);
    // The preset at `index` of the default pictures (the one already chosen: nothing).
    void applyPresetAvatar(int index);
    // The close control, "Cancel", Escape and the barrier: closes at once without edits, else
    // asks first.
    void requestClose();
    // The question asked by requestClose while it is open (tests).
    QWidget *discardQuestion() const { return m_question; }

    static constexpr int presetCount = 4;
    // The default pictures offered as presets, in their fixed order.
    static QImage presetImage(int index);

    // What a picked file becomes: the prepared file, or why it was refused.
    struct PreparedAvatar
    {
        enum class Outcome { ready, unreadable, tooLarge };
        Outcome outcome = Outcome::unreadable;
        QString file; // ready: the file written in `folder`
        qint64 bytes = 0; // the prepared file's size
        QSize size; // the prepared picture's size
    };
    // Reads `path` as a picture (refusing what the image loader refuses), scales it to fit
    // 800 × 800 and writes it into `folder`; a result over 2 MB is refused (and removed). Safe to
    // run on any thread.
    static PreparedAvatar prepareAvatar(const QString &path, const QString &folder);

    QSize sizeHint() const override;

signals:
    void saved(const navro::User &user);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void refreshPreview();
    // The discard question is open (and not closing).
    bool asking() const;
    void showValidation();
    void onBioEdited(int position, int removed, int added);

    QPointer<AuthSession> m_session;
    EditProfileModel *m_model;
    bool m_isDialog;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_column = nullptr;
    QBoxLayout *m_names = nullptr;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_last = nullptr;
    QLineEdit *m_username = nullptr;
    QComboBox *m_gender = nullptr;
    QPlainTextEdit *m_bio = nullptr;
    QString m_shownBio;
    bool m_limitingBio = false;
    QLabel *m_firstError = nullptr;
    QLabel *m_usernameError = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_unsaved = nullptr;
    QLabel *m_avatarNote = nullptr;
    QWidget *m_avatarNoteRow = nullptr;
    QWidget *m_preview = nullptr;
    std::optional<QString> m_previewKey;
    QList<PresetAvatarTile *> m_presets;
    ProfileButton *m_saveButton = nullptr;
    ProfileButton *m_cancelButton = nullptr;
    QPointer<QWidget> m_question;
};

} // namespace navro::profile
