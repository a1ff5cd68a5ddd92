#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>

namespace navro::legal {

// One run of a highlighted text: the text and the style it is drawn in.
struct LegalTextRun
{
    QString text;
    QTextCharFormat format;
    bool highlighted = false;
};

// Cuts the text into plain and highlighted runs for a search query. The query is trimmed and
// compared ignoring case; occurrences do not overlap. An empty query or text gives one plain run
// with the whole text. Plain runs use the base format, highlighted runs the same in bold (700)
// and pure white. No run is empty (except the single run of an empty text).
QList<LegalTextRun> highlightSpans(
    const QString &text, const QString &query, const QTextCharFormat &base = QTextCharFormat());

// The runs as rich text for a label: HTML-escaped, highlighted runs wrapped in a bold white span.
QString legalRunsToHtml(const QList<LegalTextRun> &runs);

} // namespace navro::legal
