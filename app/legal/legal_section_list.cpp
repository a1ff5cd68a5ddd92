/*
 * Stacks one view per section in document order and fades the sections that a search did not
 * match. The position in the list ties things together: the match list, the views and
 * sectionOpacity share the same zero-based index. A new search first stores the matches, then
 * passes the query to the views for highlighting and finally moves the opacities to their new
 * targets.
 */
#include "app/legal/legal_section_list.h"

#include "app/legal/legal_section_view.h"
#include "app/legal/legal_style.h"
#include "app/ui/tween.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace navro::legal {

LegalSectionList::LegalSectionList(const LegalDocument &document, LegalLanguage language,
    const QString &query, std::optional<QList<int>> matches, QWidget *parent)
    : QWidget(parent)
    , m_matches(std::move(matches))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < document.sections.size(); ++i) {
        // The displayed number starts at 1 while the index starts at 0. The view keeps a reference
        // to the section, so the document must outlive this widget.
        auto *view = new LegalSectionView(document.sections.at(i), i + 1, language, query, this);
        column->addWidget(view);
        m_views.append(view);
    }
    // Without animation, so a list created with a search in place does not begin with a fade.
    applyDimming(false);
}

void LegalSectionList::setLanguage(LegalLanguage language)
{
    for (LegalSectionView *view : std::as_const(m_views))
        view->setLanguage(language);
}

void LegalSectionList::setSearch(const QString &query, std::optional<QList<int>> matches)
{
    // Must be stored before applyDimming, which reads it through sectionOpacity.
    m_matches = std::move(matches);
    for (LegalSectionView *view : std::as_const(m_views))
        view->setQuery(query);
    applyDimming(true);
}

double LegalSectionList::sectionOpacity(int index) const
{
    // No list and an empty list differ: without a list every section stays at full opacity, with
    // an empty one all are dimmed.
    if (!m_matches || m_matches->contains(index))
        return 1.0;
    return style::sectionDimOpacity;
}

void LegalSectionList::applyDimming(bool animate)
{
    for (int i = 0; i < m_views.size(); ++i) {
        LegalSectionView *view = m_views.at(i);
        const double target = sectionOpacity(i);
        // An effect stays on the view once it has been created, so a section that matches again
        // fades back to 1 through the same effect.
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
        if (!effect) {
            if (target >= 1.0)
                continue; // no effect needed: keeps plain drawing fast
            effect = new QGraphicsOpacityEffect(view);
            // The starting value for the first fade, since the tween below begins at the effect's
            // current opacity.
            effect->setOpacity(1.0);
            view->setGraphicsEffect(effect);
        }
        // One tween per effect, so a new target takes over from a dimming still under way.
        auto *tween = effect->findChild<ui::Tween *>(QString(), Qt::FindDirectChildrenOnly);
        if (!tween) {
            if (qFuzzyCompare(effect->opacity(), target))
                continue;
            tween = new ui::Tween(
                effect->opacity(), style::sectionDimMs, QEasingCurve::Linear, effect, nullptr);
            tween->setOnChange([effect, tween] { effect->setOpacity(tween->value()); });
        }
        if (animate)
            tween->animateTo(target);
        else
            tween->setValue(target);
    }
}

} // namespace navro::legal
