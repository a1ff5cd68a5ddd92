#pragma once

#include "app/core/records/user.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace navro::profile {

// The state of the profile form: its four texts, the gender, the avatar choice and whether
// anything changed. The form widget shows it; the rules live here.
class EditProfileModel : public QObject
{
    Q_OBJECT
public:
    enum class Field { firstName, lastName, username, bio };

    static constexpr int bioLimit = 200;
    static constexpr qint64 avatarByteLimit = 2 * 1024 * 1024;

    explicit EditProfileModel(const User &user, QObject *parent = nullptr);

    const User &user() const { return m_user; }
    QString text(Field field) const;
    QString gender() const { return m_gender; }
    bool dirty() const { return m_dirty; }
    bool saving() const { return m_saving; }
    const std::optional<QString> &avatarFile() const { return m_avatarFile; }
    const std::optional<QString> &presetAsset() const { return m_presetAsset; }
    bool avatarChanged() const { return m_avatarChanged; }

    // A new text: dirty only when it differs from the one held.
    void setText(Field field, const QString &text);
    // "", "male", "female" or "other"; dirty when it differs.
    void setGender(const QString &gender);
    void setSaving(bool saving);
    // A picked or preset image file is to be sent.
    void setAvatar(const QString &file, std::optional<QString> presetAsset);
    // Forgets the chosen image (dirty stays as it is).
    void undoAvatar();

    // "You have unsaved changes" shows.
    bool hasUnsavedChanges() const { return (m_dirty || m_avatarChanged) && !m_saving; }
    // Closing asks first.
    bool needsDiscardConfirmation() const { return m_dirty || m_avatarChanged; }
    bool canSave() const { return m_dirty && !m_saving; }

    // The field's message, or nothing when valid ("Required", "Too short",
    // "At least 3 characters", "No spaces").
    static std::optional<QString> validate(Field field, const QString &text);
    bool isValid() const;
    // "n / 200", counting the characters a reader sees.
    static QString bioCounter(const QString &bio);

    // The first and last name of a display name (else the username): split at the first blank
    // of the trimmed text.
    static std::pair<QString, QString> splitName(const User &user);
    // The trimmed first and last names, empty ones left out, joined with one blank.
    QString fullName() const;
    // name, username, gender, bio as the service takes them.
    QVariantMap fields() const;
    // The user after a save: its own JSON form, the saved texts (the name also as display_name,
    // which the record prefers), then the service's answer over it.
    User mergeSaved(const QJsonObject &answer) const;
    // The same from the user the form started with and the fields it sent (fields()), so that a
    // save can finish after the form has gone.
    static User mergeSaved(const User &user, const QVariantMap &fields, const QJsonObject &answer);
    // The bio's length as a reader counts it (user-perceived characters).
    static int bioLength(const QString &bio);

    // The refusal of a picked image of `bytes` bytes, or nothing when it may be used:
    // "That image is X.X MB. Please choose one under 2 MB.".
    static std::optional<QString> avatarSizeRefusal(qint64 bytes);

signals:
    void changed();

private:
    User m_user;
    QString m_texts[4];
    QString m_gender;
    bool m_dirty = false;
    bool m_saving = false;
    std::optional<QString> m_avatarFile;
    std::optional<QString> m_presetAsset;
    bool m_avatarChanged = false;
};

} // namespace navro::profile
