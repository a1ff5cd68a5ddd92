#pragma once

#include "app/ui/icon_painter.h"

#include <QWidget>

class QLabel;

namespace navro::auth {

// One row of the sign-in page's feature box: an accent icon and a text.
class SignInFeatureRow : public QWidget
{
    Q_OBJECT
public:
    SignInFeatureRow(ui::Icon glyph, const QString &text, QWidget *parent = nullptr);

    QString text() const;
    ui::Icon glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ui::Icon m_glyph;
    QLabel *m_label = nullptr;
};

} // namespace navro::auth
