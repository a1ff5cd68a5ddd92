#pragma once

#include "app/core/auth/sign_in_icons.h"

#include <QWidget>

class QLabel;

namespace navro::auth {

// One row of the sign-in page's feature box: an accent icon and a text.
class SignInFeatureRow : public QWidget
{
    Q_OBJECT
public:
    SignInFeatureRow(SignInIcons::Glyph glyph, const QString &text, QWidget *parent = nullptr);

    QString text() const;
    SignInIcons::Glyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SignInIcons::Glyph m_glyph;
    QLabel *m_label = nullptr;
};

} // namespace navro::auth
