#pragma once

#include "app/legal/agreement_store.h"
#include "app/legal/legal_document.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace navro::ui {
class Tween;
}

namespace navro::platform {
class Preferences;
}

namespace navro::legal {

class AgreementCheckBox;
class LegalDocumentBadge;
class LegalDocumentView;
class LegalTransitionLayer;

// The application's first screen. On every start it reads the device's agreement flag; when set
// it asks for the shell at once. Otherwise the user reads the Terms of Service, then the Privacy
// Policy, each scrolled to its end and ticked; accepting the second stores the flag, fades the
// card out (exitDurationMs) and asks for the shell, which the caller fades in (fadeInShell,
// shellFadeMs).
class AgreementGate : public QWidget
{
    Q_OBJECT
public:
    // The two documents the steps show (the built-in ones unless a caller gives others).
    struct Documents
    {
        const LegalDocument *terms = nullptr;
        const LegalDocument *privacy = nullptr;
    };

    static constexpr double readThreshold = 0.995;
    static constexpr int exitDurationMs = 600;
    static constexpr int shellFadeMs = 600;
    static constexpr int stepTransitionMs = 400;

    // titleBar: the row above the card; null gives the application's WindowTitleBar (the gate
    // runs before the shell, so it carries the title bar itself). The gate takes ownership.
    explicit AgreementGate(
        platform::Preferences &preferences, QWidget *titleBar = nullptr, QWidget *parent = nullptr);
    AgreementGate(platform::Preferences &preferences, Documents documents,
        QWidget *titleBar = nullptr, QWidget *parent = nullptr);
    ~AgreementGate() override;

    // Places (or replaces) the title bar row; the gate takes ownership.
    void setTitleBar(QWidget *titleBar);
    QWidget *titleBar() const { return m_titleBar; }

    // State.
    bool isLoading() const { return m_loading; }
    int step() const { return m_step; }
    bool showSinhala() const { return m_showSinhala; }
    LegalLanguage language() const;
    double progress() const { return m_progress; }
    bool termsAgreed() const { return m_termsAgreed; }
    bool privacyAgreed() const { return m_privacyAgreed; }
    // The end of the current document was reached in this step and language. Once reached it
    // stays reached: neither scrolling back up nor a resize that lengthens the document takes it
    // back, so a ticked box and its enabled button keep working.
    bool isDocumentRead() const { return m_endReached; }
    bool currentAgreed() const { return m_step == 0 ? m_termsAgreed : m_privacyAgreed; }
    bool isExiting() const { return m_exiting; }
    bool hasOpenedShell() const { return m_shellOpened; }
    const LegalDocument &currentDocument() const;

    // Operations (the buttons, the toggle and the scroll box run these).
    void load();
    void trackScroll();
    void watchScroll();
    void setAgreed(bool value);
    void goToStep(int step);
    void setLanguage(bool showSinhala);
    void accept();

    // Pieces of the screen, for the shell's tests and screenshots.
    QScrollArea *documentBox() const { return m_box; }
    AgreementCheckBox *checkBox() const { return m_check; }
    QWidget *checkRow() const { return m_checkRow; }
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *languageButton(LegalLanguage language) const;
    QLabel *stepTitleLabel() const { return m_stepTitle; }
    QLabel *stepCounterLabel() const { return m_counter; }
    QLabel *hintLabel() const { return m_hint; }
    LegalDocumentView *documentView() const;

    // Fades a freshly shown shell in over shellFadeMs (opacity 0 to 1); the effect is removed at
    // the end.
    static void fadeInShell(QWidget *shell);

signals:
    // The gate is done: replace it with the shell (section 0). immediate: no transition (the
    // flag was already stored); otherwise the card has faded out and the shell should fade in
    // over shellFadeMs. Emitted once.
    void shellRequested(bool immediate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void openShell(bool immediate);
    void showDocument();
    void refresh();
    void placeCard();
    void startStepTransition(const QPixmap &before);
    void startExit();
    QPixmap snapshotContent();
    void resetReading();
    // Home, End, PageUp and PageDown move the document; true when the key was one of them.
    bool scrollDocumentByKey(int key);

    AgreementStore m_store;
    Documents m_documents;

    bool m_loading = true;
    int m_step = 0;
    bool m_showSinhala = false;
    double m_progress = 0.0;
    bool m_endReached = false;
    bool m_termsAgreed = false;
    bool m_privacyAgreed = false;
    bool m_exiting = false;
    bool m_shellOpened = false;

    QWidget *m_titleBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_body = nullptr;
    QFrame *m_card = nullptr;
    QWidget *m_content = nullptr;
    LegalDocumentBadge *m_badge = nullptr;
    QLabel *m_stepTitle = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_langEn = nullptr;
    QPushButton *m_langSi = nullptr;
    QScrollArea *m_box = nullptr;
    QPointer<LegalDocumentView> m_view;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_checkRow = nullptr;
    AgreementCheckBox *m_check = nullptr;
    QLabel *m_checkLabel = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_primary = nullptr;
    LegalTransitionLayer *m_layer = nullptr;
    ui::Tween *m_transition = nullptr;
    ui::Tween *m_exit = nullptr;
};

} // namespace navro::legal
