/*
 * Shows legal text as rich text with a fixed font, colour and line height. Plain content and
 * highlighted runs take the same path: setRuns records the unmarked text, then converts the runs
 * to HTML and wraps them in one styled paragraph.
 */
#include "app/legal/legal_text_label.h"

#include "app/ui/style_sheets.h"

#include <QFontMetricsF>

namespace navro::legal {

LegalTextLabel::LegalTextLabel(
    int pixelSize, QFont::Weight weight, const QColor &colour, double lineHeight, QWidget *parent)
    : QLabel(parent)
    , m_lineHeight(lineHeight)
{
    QFont f = font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    setFont(f);
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setStyleSheet(
        QStringLiteral("background: transparent; color: %1;").arg(ui::style::css(colour)));
}

void LegalTextLabel::setPlainContent(const QString &text)
{
    // A single run without highlight, so plain text is escaped like any other.
    setRuns({LegalTextRun {text, {}, false}});
}

void LegalTextLabel::setRuns(const QList<LegalTextRun> &runs)
{
    m_plain.clear();
    for (const LegalTextRun &run : runs)
        m_plain += run.text;
    applyHtml(legalRunsToHtml(runs));
}

void LegalTextLabel::applyHtml(const QString &html)
{
    // The line height is a multiple of the font size; rich text measures it against the font's
    // own line spacing.
    const QFontMetricsF metrics(font());
    // Size 15 at line height 1.72 wants 25.8 pixels; if the font's line spacing is 20, that is 129
    // %. Values under 100 are raised to 100 below.
    const double percent = m_lineHeight * font().pixelSize() / metrics.lineSpacing() * 100.0;
    setText(QStringLiteral("<p style=\"margin:0; white-space:pre-wrap; line-height:%1%;\">")
                .arg(qRound(qMax(percent, 100.0)))
        + html + QStringLiteral("</p>"));
}

} // namespace navro::legal
