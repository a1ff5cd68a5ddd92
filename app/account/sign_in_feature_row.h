#pragma once

#include "app/account/sign_in_glyphs.h"

#include <QWidget>

class QLabel;

namespace navro::auth {

// One row of the sign-in page's feature box: an accent icon and a text.
class SignInFeatureRow : public QWidget
{
    Q_OBJECT
public:
    SignInFeatureRow(SignInGlyphs::Painter glyph, const QString &text, QWidget *parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SignInGlyphs::Painter m_glyph;
    QLabel *m_label = nullptr;
};

} // namespace navro::auth
