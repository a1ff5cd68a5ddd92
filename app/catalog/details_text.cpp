#include "app/catalog/details_text.h"

#include "app/core/common/bidi_isolation.h"
#include "app/ui/style_sheets.h"

#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>

namespace navro {

namespace {

// A one-line label that cuts its text with an ellipsis to fit its width.
class ElidedLabel : public QLabel
{
public:
    ElidedLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , m_full(text)
    {
        setTextFormat(Qt::PlainText);
        setAccessibleName(text);
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QLabel::setText(bidiIsolated(text));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::setText(
            bidiIsolated(fontMetrics().elidedText(m_full, Qt::ElideRight, event->size().width())));
        QLabel::resizeEvent(event);
    }

private:
    QString m_full;
};

} // namespace

QLabel *DetailsText::label(const QString &text, double pointSize, QFont::Weight weight,
    const QColor &colour, int lines, QWidget *parent, bool elide)
{
    QLabel *label = elide && lines <= 1 ? new ElidedLabel(text, parent) : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (!(elide && lines <= 1))
        label->setText(bidiIsolated(text));
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    label->setFont(font);
    setColour(label, colour);
    if (lines > 1) {
        label->setWordWrap(true);
        label->setMaximumHeight(QFontMetrics(font).lineSpacing() * lines + 2);
    }
    return label;
}

void DetailsText::setColour(QWidget *w, const QColor &colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    w->setPalette(palette);
}

QScrollArea *DetailsText::scrollArea(QWidget *inner, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }")
        + ui::style::scrollBarStyleSheet());
    scroll->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    inner->setAttribute(Qt::WA_TranslucentBackground);
    inner->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(inner);
    return scroll;
}

} // namespace navro
