#pragma once

#include "app/legal/legal_text_run.h"

#include <QColor>
#include <QFont>
#include <QLabel>

namespace navro::legal {

// A word-wrapped label for legal text: pixel size, weight, colour and line height, drawn as rich
// text so that search highlights can sit inside it.
class LegalTextLabel : public QLabel
{
    Q_OBJECT
public:
    LegalTextLabel(int pixelSize, QFont::Weight weight, const QColor &colour, double lineHeight,
        QWidget *parent = nullptr);

    void setPlainContent(const QString &text);
    void setRuns(const QList<LegalTextRun> &runs);
    // The text as shown, without markup.
    QString plainContent() const { return m_plain; }

private:
    void applyHtml(const QString &html);

    double m_lineHeight;
    QString m_plain;
};

} // namespace navro::legal
