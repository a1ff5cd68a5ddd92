#pragma once

#include "app/legal/legal_document.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;

namespace navro::platform {
class Preferences;
}

namespace navro::ui {
class DocumentSearchField;
class LanguageTabSwitch;
class SectionCounter;
class Tween;
} // namespace navro::ui

namespace navro::legal {

class LegalContentsPanel;
class LegalDocumentView;
class LegalToolbarButton;
class LegalViewerToolbar;

// One built-in legal document for reading after the first run: a toolbar (the match count, Find,
// Copy, the language switch, the search field, the section being read and a reading-progress
// line), a contents list on windows at least 780 wide, and the document. The search counts the
// sections it finds, dims the others and highlights what it found; Copy puts the whole document
// on the clipboard as plain text. The language is the one the agreement gate uses
// (legal_document_language). Escape closes the search.
class LegalDocumentScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int contentsBreakpoint = 780;
    static constexpr int compactBreakpoint = 480;
    static constexpr int scrollMs = 340;
    static constexpr int searchFieldMs = 200;

    // `preferences` null: the registry's (when there is none, the language is English and is not
    // stored).
    LegalDocumentScreen(const LegalDocument &document, platform::Preferences *preferences = nullptr,
        QWidget *parent = nullptr);
    ~LegalDocumentScreen() override;

    const LegalDocument &document() const { return m_document; }
    LegalLanguage language() const { return m_language; }
    bool isSearchOpen() const { return m_searchOpen; }
    QString query() const { return m_query; }
    QList<int> matches() const { return m_matches; }
    int activeSection() const { return m_activeSection; }
    double readingProgress() const { return m_readingProgress; }

    void loadLanguage();
    void setLanguage(LegalLanguage language);
    void copyDocument();
    void openSearch();
    void closeSearch();
    void updateQuery(const QString &text);
    void scrollToSection(int index);
    void onScroll();

    // Pieces, for tests.
    QScrollArea *documentArea() const { return m_area; }
    LegalDocumentView *documentView() const { return m_view; }
    LegalContentsPanel *contentsPanel() const { return m_contents; }
    ui::DocumentSearchField *searchField() const { return m_searchField; }
    LegalToolbarButton *findButton() const { return m_find; }
    LegalToolbarButton *copyButton() const { return m_copy; }
    ui::LanguageTabSwitch *languageSwitch() const { return m_languageSwitch; }
    QString matchCountText() const;
    QString sectionStripText() const;
    QWidget *toolbar() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Finds the section being read once the layout has settled (after this turn of the loop).
    void scheduleTracking();
    void trackActiveSection();
    void applyLayout();
    void refreshToolbar();
    void storeLanguage();
    void setActiveSection(int index);

    const LegalDocument &m_document;
    platform::Preferences *m_preferences;
    LegalLanguage m_language = LegalLanguage::english;
    bool m_searchOpen = false;
    QString m_query;
    QList<int> m_matches;
    int m_activeSection = 0;
    double m_readingProgress = 0.0;
    bool m_trackingScheduled = false;

    LegalViewerToolbar *m_toolbar = nullptr;
    QLabel *m_matchCount = nullptr;
    LegalToolbarButton *m_find = nullptr;
    LegalToolbarButton *m_copy = nullptr;
    ui::LanguageTabSwitch *m_languageSwitch = nullptr;
    QWidget *m_searchBox = nullptr;
    ui::DocumentSearchField *m_searchField = nullptr;
    ui::SectionCounter *m_strip = nullptr;
    LegalContentsPanel *m_contents = nullptr;
    QWidget *m_contentsRule = nullptr;
    QScrollArea *m_area = nullptr;
    LegalDocumentView *m_view = nullptr;
    ui::Tween *m_searchTween = nullptr;
    ui::Tween *m_scrollTween = nullptr;
};

} // namespace navro::legal
