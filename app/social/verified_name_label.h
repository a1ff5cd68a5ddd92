#pragma once

#include "app/ui/style.h"

#include <QColor>
#include <QFont>
#include <QWidget>

namespace navro {

// A person's name on one line, cut with an ellipsis when it does not fit, followed 4 px apart,
// when the badge flag is set, by the violet verified badge with the tooltip "Verified". The name
// is plain text.
class VerifiedNameLabel : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString name;
        bool verified = false;
        QFont font;
        QColor colour = ui::style::primaryText;
        int badgeSize = 14;
    };

    explicit VerifiedNameLabel(Options options, QWidget *parent = nullptr);

    QString name() const { return m_options.name; }
    bool isVerified() const { return m_options.verified; }
    // The name as drawn in the current width.
    QString shownText() const;
    QWidget *badge() const { return m_badge; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int nameWidth() const;

    Options m_options;
    QWidget *m_badge = nullptr;
};

} // namespace navro
