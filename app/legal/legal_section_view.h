#pragma once

#include "app/legal/legal_section.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

namespace navro::legal {

class LegalTextLabel;

// One section of a document: its two-digit number, its title and its blocks. Paragraph, bullet
// and callout-body texts carry the search highlights; the title never does.
class LegalSectionView : public QWidget
{
    Q_OBJECT
public:
    LegalSectionView(const LegalSection &section, int number, LegalLanguage language,
        const QString &query, QWidget *parent = nullptr);

    void setLanguage(LegalLanguage language);
    void setQuery(const QString &query);

    const LegalSection &section() const { return m_section; }
    QString numberText() const;
    QString titleText() const;

private:
    QWidget *makeParagraph(const LegalParagraph &paragraph);
    QWidget *makeBullets(const LegalBulletList &list);
    QWidget *makeCallout(const LegalCallout &callout);
    void refresh();

    const LegalSection &m_section;
    LegalLanguage m_language;
    QString m_query;
    QLabel *m_number = nullptr;
    LegalTextLabel *m_title = nullptr;
    std::vector<std::function<void()>> m_updaters;
};

} // namespace navro::legal
