#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <optional>

namespace navro::legal {

// One run of a highlighted text: the text and the style it is drawn in.
struct LegalTextRun
{
    QString text;
    QTextCharFormat format;
    bool highlighted = false;
};

// Where the query next occurs in the text from `from` on, ignoring case and the zero-width
// joiners that Sinhala writing puts inside some letter clusters (a query typed without them
// still finds the text, and the reverse): the start and length in the text, or none.
struct LegalTextSpan
{
    qsizetype at = -1;
    qsizetype length = 0;
};
std::optional<LegalTextSpan> findInLegalText(
    const QString &text, const QString &query, qsizetype from = 0);

// Cuts the text into plain and highlighted runs for a search query. The query is trimmed and
// compared as findInLegalText does; occurrences do not overlap. An empty query or text gives one
// plain run with the whole text. Plain runs use the base format, highlighted runs the same in bold
// (700) and pure white. No run is empty (except the single run of an empty text).
QList<LegalTextRun> highlightSpans(
    const QString &text, const QString &query, const QTextCharFormat &base = QTextCharFormat());

// The runs as rich text for a label: HTML-escaped, highlighted runs wrapped in a bold white span.
QString legalRunsToHtml(const QList<LegalTextRun> &runs);

} // namespace navro::legal
