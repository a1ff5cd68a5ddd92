#pragma once

#include "app/core/records/community_post.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace navro {
class AuthSession;
}

namespace navro::community {

class PostFormField;

// The compact editor a post card opens from its "Edit" entry: a coloured heading bar, the title
// (up to 100 characters) and description (up to 500) with counters, an optional replacement
// picture uploaded as a file, and "Cancel" / "Update Post". It closes itself after a successful
// save, shows "Post Updated" and calls onUpdated; a save that ends after it was closed still
// calls onUpdated, without a toast.
class PostEditForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int titleLimit = 100;
    static constexpr int descriptionLimit = 500;

    PostEditForm(const CommunityPost &post, AuthSession *session, std::function<void()> onUpdated,
        QWidget *parent = nullptr);

    bool isSaving() const { return m_saving; }
    std::optional<QString> pickedFile() const { return m_file; }
    PostFormField *titleField() const { return m_title; }
    PostFormField *descriptionField() const { return m_description; }
    QPushButton *updateButton() const { return m_update; }

    static std::optional<QString> validateTitle(const QString &text);
    static std::optional<QString> validateDescription(const QString &text);

    QCoro::Task<void> pickImage();
    void removeImage();
    QCoro::Task<void> submit();
    void close();
    QSize sizeHint() const override;

    // Shows the form over the window of `from`, zooming in from 80 %.
    static PostEditForm *open(QWidget *from, const CommunityPost &post, AuthSession *session,
        std::function<void()> onUpdated);

private:
    void rebuildImageArea();
    void setSaving(bool saving);

    CommunityPost m_post;
    QPointer<AuthSession> m_session;
    std::function<void()> m_onUpdated;
    bool m_saving = false;
    std::optional<QString> m_file;
    PostFormField *m_title;
    PostFormField *m_description;
    QLabel *m_titleCount;
    QLabel *m_descriptionCount;
    QScrollArea *m_scroll;
    QWidget *m_fields;
    QWidget *m_imageArea;
    QVBoxLayout *m_imageLayout;
    QPushButton *m_cancel;
    QPushButton *m_update;
    QWidget *m_spinner;
};

} // namespace navro::community
