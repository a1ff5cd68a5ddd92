/*
 * Makes the text labels and scroll areas of the details pages. label() picks one of three kinds: a
 * label cut to one line, one clamped to several, or a plain one. The first two keep the full text
 * and work out what to show again on each resize, so text that was cut comes back when the label
 * grows. Shown text goes through bidiIsolated(), while the accessible name of the cutting labels
 * keeps the whole text.
 */
#include "app/catalog/details_text.h"

#include "app/core/common/bidi_isolation.h"
#include "app/ui/style_sheets.h"

#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextLayout>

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
        // Lets a layout make the label narrower than its text; otherwise the text would claim its
        // full width and never be cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QLabel::setText(bidiIsolated(text));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Cuts first and isolates afterwards, so the cut cannot take part of the isolation with
        // it.
        QLabel::setText(
            bidiIsolated(fontMetrics().elidedText(m_full, Qt::ElideRight, event->size().width())));
        QLabel::resizeEvent(event);
    }

private:
    QString m_full;
};

// A label of at most `lines` lines that wraps its text and cuts what does not fit with an
// ellipsis at the end of the last line.
class ClampedLabel : public QLabel
{
public:
    ClampedLabel(const QString &text, int lines, QWidget *parent)
        : QLabel(parent)
        , m_full(text)
        , m_lines(lines)
    {
        setTextFormat(Qt::PlainText);
        setAccessibleName(text);
        setWordWrap(true);
        QLabel::setText(bidiIsolated(text));
    }

    // Breaks the text with QTextLayout and returns the shown lines joined by newlines. With 2
    // lines and a text that needs 5, the first is kept as broken and the second is everything from
    // its start onwards, cut to the width.
    static QString clamp(const QString &text, const QFont &font, int width, int lines)
    {
        // Before there is a width nothing can be measured, so the text goes back whole.
        if (width <= 0 || lines <= 0)
            return text;
        const QFontMetrics metrics(font);
        QTextLayout layout(text, font);
        layout.beginLayout();
        QStringList kept;
        for (int i = 0; i < lines; ++i) {
            QTextLine line = layout.createLine();
            // The text ran out before the allowed lines did.
            if (!line.isValid())
                break;
            // The width decides how much text the line takes, so it must be set before
            // textLength() is read.
            line.setLineWidth(width);
            if (i == lines - 1) {
                // The last line takes the rest, cut to fit.
                kept.append(metrics.elidedText(
                    text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
                break;
            }
            kept.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return kept.join(u'\n');
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Each shown line is a paragraph of its own: each is isolated from direction marks.
        QStringList shown = clamp(m_full, font(), event->size().width(), m_lines).split(u'\n');
        for (QString &line : shown)
            line = bidiIsolated(line);
        QLabel::setText(shown.join(u'\n'));
        QLabel::resizeEvent(event);
    }

private:
    QString m_full;
    int m_lines;
};

} // namespace

QLabel *DetailsText::label(
    const QString &text, const ui::TextStyle &style, int lines, QWidget *parent, bool elide)
{
    // Asking for more than one line wins over elide, as the clamped label does its own cutting.
    QLabel *label = elide && lines <= 1 ? static_cast<QLabel *>(new ElidedLabel(text, parent))
        : lines > 1                     ? new ClampedLabel(text, lines, parent)
                                        : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // Only the plain label still needs its text; the other two set it in their constructors.
    if (!(elide && lines <= 1) && lines <= 1)
        label->setText(bidiIsolated(text));
    const QFont font = style.font(label->font());
    label->setFont(font);
    setColour(label, style.colour);
    if (lines > 1) {
        label->setWordWrap(true);
        // With a line spacing of 24, two lines may take 50; the 2 is slack.
        label->setMaximumHeight(QFontMetrics(font).lineSpacing() * lines + 2);
    }
    return label;
}

void DetailsText::setColour(QWidget *w, const QColor &colour)
{
    // Works on a copy of the palette, so the other roles keep their colours.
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
    // Without a selector the rule also reaches the widgets inside inner.
    inner->setStyleSheet(QStringLiteral("background: transparent;"));
    // The scroll area takes ownership of inner.
    scroll->setWidget(inner);
    return scroll;
}

} // namespace navro
