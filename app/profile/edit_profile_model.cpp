/*
 * Holds an editable copy of a user's profile and turns it back into the values to send and the
 * User that results. The constructor fills the texts from the User; the setters then change them,
 * mark the form dirty and emit changed(). For a save, fields() collects the trimmed values, and
 * mergeSaved() lays them and the service's answer over the starting user. Edits don't touch
 * m_user, so a merge starts from what the form opened with.
 */
#include "app/profile/edit_profile_model.h"

#include <QTextBoundaryFinder>

namespace navro::profile {

EditProfileModel::EditProfileModel(const User &user, QObject *parent)
    : QObject(parent)
    , m_user(user)
{
    const auto [first, last] = splitName(user);
    // The Field values index m_texts directly, so the enum's order and the array's size of four
    // must change together.
    m_texts[int(Field::firstName)] = first;
    m_texts[int(Field::lastName)] = last;
    m_texts[int(Field::username)] = user.username;
    // Only a missing bio falls back to about; a bio that is present but empty stays empty.
    m_texts[int(Field::bio)] = user.bio.value_or(user.about.value_or(QString()));
    // Lower case matches the values setGender() takes, so choosing "male" over a stored "Male" is
    // no change.
    m_gender = user.gender.value_or(QString()).toLower();
}

QString EditProfileModel::text(Field field) const
{
    return m_texts[int(field)];
}

void EditProfileModel::setText(Field field, const QString &text)
{
    // The raw texts are compared, so an added trailing blank counts as a change even though
    // fields() trims it away.
    if (m_texts[int(field)] == text)
        return;
    m_texts[int(field)] = text;
    m_dirty = true;
    emit changed();
}

void EditProfileModel::setGender(const QString &gender)
{
    if (gender == m_gender)
        return;
    m_gender = gender;
    m_dirty = true;
    emit changed();
}

void EditProfileModel::setSaving(bool saving)
{
    if (saving == m_saving)
        return;
    m_saving = saving;
    emit changed();
}

void EditProfileModel::setAvatar(const QString &file, std::optional<QString> presetAsset)
{
    m_avatarFile = file;
    m_presetAsset = std::move(presetAsset);
    m_avatarChanged = true;
    m_dirty = true;
    emit changed();
}

void EditProfileModel::undoAvatar()
{
    m_avatarFile.reset();
    m_presetAsset.reset();
    m_avatarChanged = false;
    emit changed();
}

std::optional<QString> EditProfileModel::validate(Field field, const QString &text)
{
    // The lengths below are those of the trimmed text: "ab " counts as 2 and is too short for a
    // username, while "a b" reaches 3 and is then refused for its inner blank.
    const QString trimmed = text.trimmed();
    switch (field) {
    case Field::firstName:
        if (trimmed.isEmpty())
            return QStringLiteral("Required");
        if (trimmed.size() < 2)
            return QStringLiteral("Too short");
        return std::nullopt;
    case Field::username:
        if (trimmed.isEmpty())
            return QStringLiteral("Required");
        if (trimmed.size() < 3)
            return QStringLiteral("At least 3 characters");
        for (const QChar c : trimmed) {
            if (c.isSpace())
                return QStringLiteral("No spaces");
        }
        return std::nullopt;
    case Field::lastName:
    case Field::bio:
        return std::nullopt;
    }
    return std::nullopt;
}

bool EditProfileModel::isValid() const
{
    return !validate(Field::firstName, text(Field::firstName))
        && !validate(Field::username, text(Field::username));
}

int EditProfileModel::bioLength(const QString &bio)
{
    int count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, bio);
    // Each step moves to the end of the next grapheme, and -1 means the end was passed. An "e"
    // with a combining accent followed by "a" gives 2, though it holds three QChars; an empty bio
    // gives 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString EditProfileModel::bioCounter(const QString &bio)
{
    return QString::number(bioLength(bio)) + QStringLiteral(" / ") + QString::number(bioLimit);
}

std::pair<QString, QString> EditProfileModel::splitName(const User &user)
{
    QString source = user.displayName.value_or(QString()).trimmed();
    if (source.isEmpty())
        source = user.username.trimmed();
    const qsizetype blank = source.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {source, QString()};
    // Only the first blank splits, so "Ann Mary Lee" gives "Ann" and "Mary Lee". A second blank in
    // a row stays at the front of the last name until fullName() trims it.
    return {source.left(blank), source.mid(blank + 1)};
}

QString EditProfileModel::fullName() const
{
    QStringList parts;
    for (const QString &part :
        {text(Field::firstName).trimmed(), text(Field::lastName).trimmed()}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

QVariantMap EditProfileModel::fields() const
{
    // mergeSaved() reads these same four keys, so a key renamed here must be renamed there too.
    return {{QStringLiteral("name"), fullName()},
        {QStringLiteral("username"), text(Field::username).trimmed()},
        {QStringLiteral("gender"), m_gender}, {QStringLiteral("bio"), text(Field::bio).trimmed()}};
}

User EditProfileModel::mergeSaved(const QJsonObject &answer) const
{
    return mergeSaved(m_user, fields(), answer);
}

User EditProfileModel::mergeSaved(
    const User &user, const QVariantMap &fields, const QJsonObject &answer)
{
    const QString name = fields.value(QStringLiteral("name")).toString();
    QJsonObject merged = user.toJson();
    merged.insert(QStringLiteral("id"), user.id);
    merged.insert(QStringLiteral("username"), fields.value(QStringLiteral("username")).toString());
    merged.insert(QStringLiteral("email"), user.email);
    merged.insert(QStringLiteral("name"), name);
    merged.insert(QStringLiteral("display_name"), name);
    merged.insert(QStringLiteral("gender"), fields.value(QStringLiteral("gender")).toString());
    merged.insert(QStringLiteral("about"), fields.value(QStringLiteral("bio")).toString());
    // The saved bio went in as about. An old bio left here would win over it wherever bio is
    // preferred, as it is in the constructor.
    merged.remove(QStringLiteral("bio"));
    // The answer goes in last because insert() replaces an existing key: what the service returns
    // wins over the texts that were sent.
    for (auto it = answer.begin(); it != answer.end(); ++it)
        merged.insert(it.key(), it.value());
    return User::fromJson(merged);
}

std::optional<QString> EditProfileModel::avatarSizeRefusal(qint64 bytes)
{
    // 1048576 is 1024 * 1024, so exactly 2097152 bytes gives 2.0 and passes, while 3500000 bytes
    // gives 3.34 and is reported as 3.3 MB.
    const double megabytes = double(bytes) / 1048576.0;
    if (megabytes <= 2.0)
        return std::nullopt;
    return QStringLiteral("That image is ") + QString::number(megabytes, 'f', 1)
        + QStringLiteral(" MB. Please choose one under 2 MB.");
}

} // namespace navro::profile
