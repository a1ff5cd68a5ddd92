#pragma once

#include "app/legal/legal_document.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace navro::legal {

class LegalSectionView;

// Every section of a document in order. With matches given, sections not among them are dimmed
// to 28 % (animated over the section dim duration); without, nothing is dimmed. The section widgets
// are reachable so a viewer can measure where each section lies.
class LegalSectionList : public QWidget
{
    Q_OBJECT
public:
    LegalSectionList(const LegalDocument &document, LegalLanguage language, const QString &query,
        std::optional<QList<int>> matches, QWidget *parent = nullptr);

    void setLanguage(LegalLanguage language);
    void setSearch(const QString &query, std::optional<QList<int>> matches);

    int sectionCount() const { return int(m_views.size()); }
    LegalSectionView *sectionView(int index) const { return m_views.value(index); }
    // The target opacity of a section (1 or 0.28).
    double sectionOpacity(int index) const;

private:
    void applyDimming(bool animate);

    std::optional<QList<int>> m_matches;
    QList<LegalSectionView *> m_views;
};

} // namespace navro::legal
