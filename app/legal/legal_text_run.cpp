#include "app/legal/legal_text_run.h"

#include "app/legal/legal_style.h"

#include <QColor>
#include <QFont>

namespace navro::legal {

QList<LegalTextRun> highlightSpans(
    const QString &text, const QString &query, const QTextCharFormat &base)
{
    const QString q = query.trimmed();
    if (q.isEmpty() || text.isEmpty())
        return {LegalTextRun {text, base, false}};

    QTextCharFormat strong = base;
    strong.setFontWeight(QFont::Bold);
    strong.setForeground(style::text);

    // Case-insensitive search on the text as shown: a lower-cased copy could differ in length
    // from the original and cut it at the wrong places.
    QList<LegalTextRun> runs;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(q, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        if (at > from)
            runs.append(LegalTextRun {text.mid(from, at - from), base, false});
        runs.append(LegalTextRun {text.mid(at, q.size()), strong, true});
        from = at + q.size();
    }
    if (from < text.size())
        runs.append(LegalTextRun {text.mid(from), base, false});
    return runs;
}

QString legalRunsToHtml(const QList<LegalTextRun> &runs)
{
    QString html;
    for (const LegalTextRun &run : runs) {
        QString escaped = run.text.toHtmlEscaped();
        escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
        if (run.highlighted)
            html += QStringLiteral("<span style=\"font-weight:700; color:%1;\">")
                        .arg(style::text.name())
                + escaped + QStringLiteral("</span>");
        else
            html += escaped;
    }
    return html;
}

} // namespace navro::legal
