#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace navro {

class AuthSession;

namespace ui {
class FormTextField;
class OverlayDialog;
} // namespace ui

namespace library {

class AddToCollectionModel;
class LibraryButton;
class CollectionRow;

// The dialog in which a signed-in user puts one title into one of their collections, or into a
// collection created for it: "Add to Collection" with its close button, "New Collection", then
// the create form, a spinner, the list of collections ("Your Collections", one row each, and
// "Cancel" / "Add to Selected" while one is selected) or the "No Collections Yet" view. It closes
// with true once the title was added, and with false when dismissed (the close button, "Cancel",
// Escape or a click outside). A dark card at most 380 x 520 that springs in.
class AddToCollectionSheet : public QWidget
{
    Q_OBJECT
public:
    // Opens the sheet over the window of `context` and completes when it closes.
    static QCoro::Task<bool> open(
        QWidget *context, QPointer<AuthSession> session, qint64 contentId);

    AddToCollectionSheet(QPointer<AuthSession> session, qint64 contentId, QWidget *toastContext);
    ~AddToCollectionSheet() override;

    AddToCollectionModel *model() const { return m_model; }
    // The pieces (tests and the demo).
    LibraryButton *newCollectionButton() const { return m_newButton; }
    LibraryButton *addButton() const { return m_addButton; }
    LibraryButton *cancelButton() const { return m_cancelButton; }
    LibraryButton *createButton() const { return m_createButton; }
    LibraryButton *closeButton() const { return m_closeButton; }
    LibraryButton *formBackButton() const { return m_formBack; }
    LibraryButton *formCancelButton() const { return m_formCancel; }
    LibraryButton *emptyCreateButton() const { return m_emptyCreate; }
    ui::FormTextField *nameField() const { return m_name; }
    ui::FormTextField *descriptionField() const { return m_description; }
    QList<CollectionRow *> rows() const { return m_rows; }
    // 0 the create form, 1 loading, 2 the list, 3 the empty view.
    int shownBody() const;

    // The dialog's result once it closes: true when the title was added.
    bool added() const { return m_added; }
    void finish(bool added);

    QSize sizeHint() const override;

signals:
    void done(bool added);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeForm();
    QWidget *makeList();
    QWidget *makeEmpty();
    void sync();
    void syncRows();
    void submitForm();
    void leaveForm();

    AddToCollectionModel *m_model;
    QPointer<QWidget> m_toastContext;
    LibraryButton *m_closeButton;
    LibraryButton *m_newButton;
    QStackedWidget *m_stack;
    QScrollArea *m_listScroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_actions = nullptr;
    QList<CollectionRow *> m_rows;
    QList<qint64> m_rowIds;
    LibraryButton *m_addButton = nullptr;
    LibraryButton *m_cancelButton = nullptr;
    LibraryButton *m_createButton = nullptr;
    LibraryButton *m_formBack = nullptr;
    LibraryButton *m_formCancel = nullptr;
    LibraryButton *m_emptyCreate = nullptr;
    ui::FormTextField *m_name = nullptr;
    ui::FormTextField *m_description = nullptr;
    bool m_nameTouched = false;
    bool m_added = false;
    bool m_finished = false;
};

} // namespace library
} // namespace navro
