#pragma once

#include "app/legal/legal_document.h"

#include <QWidget>

namespace navro {
class PageHeaderBar;
}

namespace navro::platform {
class Preferences;
}

namespace navro::legal {

class LegalDocumentScreen;

// A legal document as a page of its own: the page header (its back button and the document's
// English title, in either language) over the viewer. Escape goes back (after closing the search).
class LegalDocumentPage : public QWidget
{
    Q_OBJECT
public:
    LegalDocumentPage(const LegalDocument &document, platform::Preferences *preferences = nullptr,
        QWidget *parent = nullptr);

    LegalDocumentScreen *screen() const { return m_screen; }
    PageHeaderBar *header() const { return m_header; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    PageHeaderBar *m_header;
    LegalDocumentScreen *m_screen;
};

// The two pages the settings and help screens open.
class PrivacyPolicyPage : public LegalDocumentPage
{
    Q_OBJECT
public:
    explicit PrivacyPolicyPage(QWidget *parent = nullptr);
};

class TermsPage : public LegalDocumentPage
{
    Q_OBJECT
public:
    explicit TermsPage(QWidget *parent = nullptr);
};

} // namespace navro::legal
