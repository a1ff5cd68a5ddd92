#pragma once

#include "app/legal/legal_document.h"

#include <QAbstractButton>
#include <QList>
#include <QScrollArea>
#include <functional>
#include <optional>

namespace navro::legal {

class LegalContentsEntry;

// "On this page": one entry per section (its number and title in the shown language). The active
// entry has a violet bar, a violet number and a white title; while a search finds other sections,
// the entries it does not find are darker. A click (or Enter) on an entry calls `onSelect` with
// its index.
class LegalContentsPanel : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int panelWidth = 236;

    LegalContentsPanel(const LegalDocument &document, LegalLanguage language,
        std::function<void(int)> onSelect, QWidget *parent = nullptr);

    void setLanguage(LegalLanguage language);
    void setActive(int index);
    // none: no search runs.
    void setMatches(std::optional<QList<int>> matches);

    int activeIndex() const { return m_active; }
    LegalContentsEntry *entry(int index) const { return m_entries.value(index); }
    int entryCount() const { return int(m_entries.size()); }

private:
    void refresh();

    const LegalDocument &m_document;
    LegalLanguage m_language;
    int m_active = 0;
    std::optional<QList<int>> m_matches;
    QList<LegalContentsEntry *> m_entries;
};

// One entry of the contents list.
class LegalContentsEntry : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Look { active, normal, unmatched };

    LegalContentsEntry(int number, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void setLook(Look look);
    Look look() const { return m_look; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRect titleRect(int width) const;

    int m_number;
    Look m_look = Look::normal;
    bool m_hovered = false;
};

} // namespace navro::legal
