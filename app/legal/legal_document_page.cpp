/*
 * Wraps the document viewer in a page with a header bar and connects it to the navigator. The page
 * paints its background, and handles Escape when the viewer has not used it. The privacy and terms
 * pages differ in the document they pass on, and their routes build them from a factory.
 */
#include "app/legal/legal_document_page.h"

#include "app/legal/legal_document_screen.h"
#include "app/legal/legal_documents.h"
#include "app/legal/legal_pages.h"
#include "app/social/page_header_bar.h"
#include "app/ui/navigator.h"
#include "app/ui/style.h"
#include "app/ui/windows_page_route.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace navro::legal {

LegalDocumentPage::LegalDocumentPage(
    const LegalDocument &document, platform::Preferences *preferences, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("legalDocumentPageView"));
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PageHeaderBar(document.title.en, std::nullopt, {}, this);
    column->addWidget(m_header);
    m_screen = new LegalDocumentScreen(document, preferences, this);
    column->addWidget(m_screen, 1);
}

void LegalDocumentPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::style::pageBackground);
}

void LegalDocumentPage::keyPressEvent(QKeyEvent *event)
{
    // With the search open the viewer accepts Escape itself, so this runs once the search is
    // closed. The event is accepted even without a navigator, so it goes no further up.
    if (event->key() == Qt::Key_Escape) {
        if (ui::Navigator *navigator = ui::Navigator::of(this))
            navigator->maybePop();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LegalDocumentPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page shown again keeps the focus a child already had; otherwise the document area takes
    // it, so the keyboard scrolls the text at once.
    if (!isAncestorOf(focusWidget()))
        m_screen->documentArea()->setFocus(Qt::OtherFocusReason);
}

// Null preferences make the screen fall back to the registry's.
PrivacyPolicyPage::PrivacyPolicyPage(QWidget *parent)
    : LegalDocumentPage(privacyPolicyDocument(), nullptr, parent)
{ }

TermsPage::TermsPage(QWidget *parent)
    : LegalDocumentPage(termsDocument(), nullptr, parent)
{ }

ui::Route *privacyPolicyRoute()
{
    return ui::WindowsPageRoute::create(
        [](QWidget *parent) -> QWidget * { return new PrivacyPolicyPage(parent); });
}

ui::Route *termsRoute()
{
    return ui::WindowsPageRoute::create(
        [](QWidget *parent) -> QWidget * { return new TermsPage(parent); });
}

} // namespace navro::legal
