#pragma once

#include "app/ui/icon_set.h"

#include <QWidget>
#include <optional>

namespace navro {

// A fact chip of a details hero: an optional glyph and a short text on white at 8 % with a white
// 12 % border, the badge radius.
class DetailsChip : public QWidget
{
    Q_OBJECT
public:
    DetailsChip(const QString &text, std::optional<QString> icon, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    std::optional<QString> m_icon;
};

} // namespace navro
