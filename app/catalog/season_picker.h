#pragma once

#include "app/catalog/season.h"

#include <QList>
#include <QWidget>
#include <functional>

namespace navro {

class TitleModal;

// The season picker of a series (460 wide, 84 per season + 96 high, at most the window less
// 160): "Select Season" with a close button, then one tile per season (a television glyph in a
// 50 x 75 frame, the name or "Season <n>", "<count> episodes"; the selected one with a check,
// its name in bold accent and an accent frame). A tap picks the season and closes the dialog.
class SeasonPicker : public QWidget
{
    Q_OBJECT
public:
    static TitleModal *open(QWidget *context, const QList<Season> &seasons, qint64 selected,
        std::function<void(qint64 seasonNumber)> onPick);

    QSize sizeHint() const override { return m_hint; }
    // Picks the tile at `index` as a tap does.
    void pick(int index);

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SeasonPicker(const QList<Season> &seasons, qint64 selected, int maxHeight,
        std::function<void(qint64)> onPick);

    QList<Season> m_seasons;
    std::function<void(qint64)> m_onPick;
    QSize m_hint;
};

} // namespace navro
