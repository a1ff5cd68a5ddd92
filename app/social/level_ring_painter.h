#pragma once

#include <QSizeF>

class QPainter;

namespace navro {

// The level progress ring around a profile avatar: a full circle track (white at alpha 31) and,
// from twelve o'clock clockwise, an arc of clamp(progress, 0, 1) x 360 degrees in violet, amber at
// the highest level; both 4 px wide. A progress that is not a number draws the full circle.
class LevelRingPainter
{
public:
    LevelRingPainter(double progress, bool isMaxLevel);

    double progress() const { return m_progress; }
    bool isMaxLevel() const { return m_isMaxLevel; }

    // Paints over an area of the given size (origin at 0, 0).
    void paint(QPainter &painter, const QSizeF &size) const;
    // True when this painter draws differently from the one it replaces (a progress that is not a
    // number always counts as different).
    bool shouldRepaint(const LevelRingPainter &old) const;

    // The arc's sweep in degrees (0 … 360) for a progress.
    static double sweepDegrees(double progress);

private:
    double m_progress;
    bool m_isMaxLevel;
};

} // namespace navro
