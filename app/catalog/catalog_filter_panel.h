#pragma once

#include "app/catalog/segmented_selector.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace navro::ui {
class TextPillButton;
}

namespace navro {

class FilterLabelChip;

// The header of the browse and manga library screens: the title, the tab switcher, "Reset" when
// shown, the search field (140 to 260 wide) and one scrolling row of label chips, over a thin
// divider line. Every edit of the search field calls the search handler; its clear button
// ("Clear search", shown while it holds text) calls the cleared handler.
class CatalogFilterPanel : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString title;
        QList<SegmentOption> tabs;
        QVariant selectedTab;
        std::function<void(const QVariant &)> onTab;
        QStringList labels;
        QString selectedLabel;
        std::function<void(const QString &)> onLabel;
        std::function<void(const QString &)> onSearchChanged;
        std::function<void()> onSearchCleared;
        QString searchHint;
        bool showReset = false;
        std::function<void()> onReset;
    };

    explicit CatalogFilterPanel(Options options, QWidget *parent = nullptr);

    void setSelectedTab(const QVariant &value);
    void setSelectedLabel(const QString &label);
    void setResetVisible(bool visible);
    // Clears the field without calling the search handler.
    void clearSearch();

    QLineEdit *searchField() const { return m_search; }
    SegmentedSelector *tabs() const { return m_tabs; }
    ui::TextPillButton *resetButton() const { return m_reset; }
    QToolButton *clearButton() const { return m_clear; }
    QList<FilterLabelChip *> chips() const { return m_chips; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSearchLook();

    Options m_options;
    QLabel *m_title;
    SegmentedSelector *m_tabs;
    ui::TextPillButton *m_reset;
    QLineEdit *m_search;
    QToolButton *m_clear;
    QList<FilterLabelChip *> m_chips;
    bool m_silent = false;
};

} // namespace navro
