/*
 * Finds a query in legal text, cuts the text into plain and highlighted runs, and turns the runs
 * into HTML. The search works on a copy without zero-width joiners and maps the hit back, so the
 * spans it returns always refer to the original text, joiners included.
 */
#include "app/legal/legal_text_run.h"

#include "app/legal/legal_style.h"

#include <QColor>
#include <QFont>

namespace navro::legal {

namespace {
constexpr char16_t zeroWidthJoiner = u'\u200D';
} // namespace

std::optional<LegalTextSpan> findInLegalText(
    const QString &text, const QString &query, qsizetype from)
{
    // Joiners are removed from the query as well, so it makes no difference which side has them.
    QString q = query;
    q.remove(QChar(zeroWidthJoiner));
    if (q.isEmpty())
        return std::nullopt;
    // The text without its joiners, and where each of its characters stands in the text.
    QString bare;
    // Keeps one entry per character of bare, which is what makes mapping back possible.
    QList<qsizetype> origin;
    bare.reserve(text.size());
    origin.reserve(text.size());
    for (qsizetype i = std::max<qsizetype>(0, from); i < text.size(); ++i) {
        if (text.at(i) == QChar(zeroWidthJoiner))
            continue;
        bare.append(text.at(i));
        origin.append(i);
    }
    // Case-insensitive search on the text as shown: a lower-cased copy could differ in length
    // from the original and cut it at the wrong places.
    const qsizetype at = bare.indexOf(q, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = origin.at(at);
    // Taken from the last matched character, so joiners inside the hit are included. With J for a
    // joiner, "ab" in "xaJbc" is found at 1 in "xabc"; origin is 0, 1, 3, 4, so the span starts at
    // 1 and ends at 4.
    const qsizetype end = origin.at(at + q.size() - 1) + 1;
    return LegalTextSpan {start, end - start};
}

QList<LegalTextRun> highlightSpans(
    const QString &text, const QString &query, const QTextCharFormat &base)
{
    const QString q = query.trimmed();
    if (q.isEmpty() || text.isEmpty())
        return {LegalTextRun {text, base, false}};

    QTextCharFormat strong = base;
    strong.setFontWeight(QFont::Bold);
    strong.setForeground(style::text);

    QList<LegalTextRun> runs;
    qsizetype from = 0;
    // A hit is at least one character long, so from moves forward each time and the loop ends.
    // "Data data" searched for "data" gives "Data" highlighted, a plain space and "data"
    // highlighted.
    while (from < text.size()) {
        const std::optional<LegalTextSpan> found = findInLegalText(text, q, from);
        if (!found)
            break;
        // Skipped when a hit starts right at from, which would give an empty run.
        if (found->at > from)
            runs.append(LegalTextRun {text.mid(from, found->at - from), base, false});
        runs.append(LegalTextRun {text.mid(found->at, found->length), strong, true});
        from = found->at + found->length;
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
        // Must follow the escaping, which would otherwise turn the inserted tag into visible text.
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
