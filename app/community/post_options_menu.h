#pragma once

#include <QColor>
#include <QHash>
#include <QMenu>

namespace navro::community {

// The options menu of a post (its card and its page): a dark menu (radius 8, thin light border)
// whose entries are 48 high, each a 16 px glyph, a gap of 10 and a 13 px label in its own colour
// (grey, or red for a deletion). The value of the chosen entry is its action's data.
class PostOptionsMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr int itemHeight = 48;

    explicit PostOptionsMenu(QWidget *parent = nullptr);

    QAction *addEntry(
        const QIcon &icon, const QString &text, const QString &value, const QColor &colour);
    // The colour an entry's label is drawn in.
    QColor entryColour(const QAction *action) const;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;

private:
    QHash<const QAction *, QColor> m_colours;
};

} // namespace navro::community
