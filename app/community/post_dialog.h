#pragma once

#include "app/core/records/community_post.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace navro {
class AuthSession;
}

namespace navro::community {

class PostFormField;

// The dialog that writes a new post or edits one (CreatePostDialog / EditPostDialog): heading,
// the title and body fields, the image area and "Cancel" with the submit control. It closes
// itself after a successful save, shows its success toast and calls its opener's callback; a
// save that ends after the dialog was closed still calls the callback, without a toast.
class PostDialog : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { create, edit };

    PostDialog(Mode mode, std::optional<CommunityPost> post, AuthSession *session,
        std::function<void()> onDone, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    bool isSubmitting() const { return m_submitting; }
    bool hasImage() const { return m_imageBytes.has_value(); }
    bool newImagePicked() const { return m_newImagePicked; }
    QString imageNote() const;
    PostFormField *titleField() const { return m_title; }
    PostFormField *bodyField() const { return m_body; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *imageButton() const { return m_imageButton; }

    // Picks an image (through PostImagePicker) and keeps its bytes.
    QCoro::Task<void> pickImage();
    void removeImage();
    QCoro::Task<void> submit();
    // Closes the dialog (and its overlay) without saving.
    void close();
    QSize sizeHint() const override;

    // Shows the dialog over the window of `from`.
    static PostDialog *open(QWidget *from, Mode mode, std::optional<CommunityPost> post,
        AuthSession *session, std::function<void()> onDone);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildImageArea();
    void setSubmitting(bool submitting);

    Mode m_mode;
    std::optional<CommunityPost> m_post;
    QPointer<AuthSession> m_session;
    std::function<void()> m_onDone;
    bool m_submitting = false;
    bool m_newImagePicked = false;
    std::optional<QByteArray> m_imageBytes;
    QString m_imageName;
    PostFormField *m_title;
    PostFormField *m_body;
    QWidget *m_imageArea;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_form = nullptr;
    QVBoxLayout *m_imageLayout;
    QPushButton *m_imageButton = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_submit;
    QWidget *m_spinner;
};

} // namespace navro::community
