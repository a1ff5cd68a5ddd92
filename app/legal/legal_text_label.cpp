#include "app/legal/legal_text_label.h"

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
    setStyleSheet(QStringLiteral("background: transparent; color: rgba(%1, %2, %3, %4);")
                      .arg(colour.red())
                      .arg(colour.green())
                      .arg(colour.blue())
                      .arg(colour.alpha()));
}

void LegalTextLabel::setPlainContent(const QString &text)
{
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
    setText(
        QStringLiteral("<p style=\"margin:0; line-height:%1%;\">").arg(qRound(m_lineHeight * 100))
        + html + QStringLiteral("</p>"));
}

} // namespace navro::legal
