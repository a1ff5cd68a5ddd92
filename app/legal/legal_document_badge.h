#pragma once

#include "app/legal/legal_document.h"

#include <QWidget>

namespace navro::legal {

// The round badge at the head of the gate's card: the application's logo (its monogram) in a
// 48 px circle tinted with the document's accent; the document's own artwork in that colour only
// where the logo cannot be drawn.
class LegalDocumentBadge : public QWidget
{
    Q_OBJECT
public:
    explicit LegalDocumentBadge(QWidget *parent = nullptr);

    void setDocument(LegalDocumentKind kind, LegalIcon icon);

    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LegalDocumentKind m_kind = LegalDocumentKind::terms;
    LegalIcon m_icon = LegalIcon::gavel;
};

} // namespace navro::legal
