#pragma once

#include "app/legal/legal_document.h"

#include <QPixmap>
#include <QWidget>

namespace navro::legal {

// The round badge at the head of the gate's card: the application's logo in a 48 px circle
// tinted with the document's accent; without a logo, the document's own artwork in that colour.
class LegalDocumentBadge : public QWidget
{
    Q_OBJECT
public:
    explicit LegalDocumentBadge(QWidget *parent = nullptr);

    void setDocument(LegalDocumentKind kind, LegalIcon icon);
    void setLogo(const QPixmap &logo);

    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LegalDocumentKind m_kind = LegalDocumentKind::terms;
    LegalIcon m_icon = LegalIcon::gavel;
    QPixmap m_logo;
};

} // namespace navro::legal
