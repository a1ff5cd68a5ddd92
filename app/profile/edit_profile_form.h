#pragma once

#include "app/core/records/user.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;

namespace navro {
class AuthSession;
}

namespace navro::profile {

class EditProfileModel;

// The profile form: photo (a picked image or a preset), first and last name, username, gender and
// bio. Saving sends the fields (and the image) and hands the saved user on; closing with edits
// asks first.
class EditProfileForm : public QWidget
{
    Q_OBJECT
public:
    using SaveHandler = std::function<void(const User &)>;

    EditProfileForm(
        QPointer<AuthSession> session, const User &user, bool isDialog, QWidget *parent = nullptr);

    // A dialog (at most 520 × 720) when the window is at least 640 wide, else a bottom sheet.
    // Completes with the saved user, or nothing when dismissed.
    static QCoro::Task<std::optional<User>> open(
        QWidget *context, QPointer<AuthSession> session, User user, SaveHandler onSaved);

    EditProfileModel &model() const { return *m_model; }
    bool isDialog() const { return m_isDialog; }

    QCoro::Task<void> save();
    QCoro::Task<void> confirmDiscard();
    QCoro::Task<void> pickAvatar();
    // Takes an image file as the new avatar, refusing one over 2 MB or one that is not an image.
    void takeAvatarFile(const QString &path);
    void applyPresetAvatar(int index);
    // The close control and "Cancel".
    void requestClose();

    // The preset avatars, drawn by the application.
    static constexpr int presetCount = 4;
    static QImage presetImage(int index, int size = 256);

signals:
    void saved(const navro::User &user);
    void closeRequested();

private:
    void refresh();
    void showValidation();

    QPointer<AuthSession> m_session;
    EditProfileModel *m_model;
    bool m_isDialog;
    QLineEdit *m_first = nullptr;
    QLineEdit *m_last = nullptr;
    QLineEdit *m_username = nullptr;
    QComboBox *m_gender = nullptr;
    QPlainTextEdit *m_bio = nullptr;
    QLabel *m_firstError = nullptr;
    QLabel *m_usernameError = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_unsaved = nullptr;
    QLabel *m_avatarNote = nullptr;
    QLabel *m_avatarPreview = nullptr;
    QWidget *m_undo = nullptr;
    QWidget *m_saveButton = nullptr;
    QWidget *m_cancelButton = nullptr;
};

} // namespace navro::profile
