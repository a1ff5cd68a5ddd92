#pragma once

#include "app/ui/shared_pixmaps.h"

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace navro::ui {

class FocusRing;
class RoundedNetworkImage;
class ScaleEffect;
class SpringController;

// The poster card of catalog rows and manga grids: a 2:3 poster (the card radius) with a bottom
// fade, an optional rank chip ("07") and rating chip (amber star and one decimal), and under it the
// title (body text, 600, two lines) and a subtitle row with an optional trailing view. Hovering
// springs the poster up (scale 1 + 0.045 v about its top centre, overshoot shown), deepens its
// shadow and fades in a play button. With a hero id the poster flies between pages (PosterHero).
// The keyboard reaches it by Tab: the focus ring goes round the poster, Enter or Space taps it and
// the arrow keys move to the next card of its row or grid (ArrowFocus).
class SpringCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr double maxTextScale = 1.109460128776622;

    struct Options
    {
        QString imageUrl;
        QString title;
        QString subtitle;
        double rating = 0.0;
        std::optional<int> rank;
        QWidget *trailing = nullptr;
        std::function<void()> onTap;
        std::optional<double> width;
        QMargins padding;
        int imageCacheWidth = 300;
        int imageCacheHeight = 450;
        std::optional<int> heroId;
    };

    explicit SpringCard(const Options &options, QWidget *parent = nullptr);

    static QString rankText(int rank);
    // Poster height for a fixed width, or from the available width (unbounded height) or the
    // available height (less the 8 px gap and 62 px of text).
    static double posterHeightFor(
        std::optional<double> width, double availableWidth, std::optional<double> availableHeight);

    double hoverValue() const;
    void setHovered(bool hovered);
    bool showsRatingChip() const { return m_options.rating > 0; }
    QRect posterRect() const;
    RoundedNetworkImage *image() const { return m_image; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyHover();
    void layoutParts();
    void placeRing();

    Options m_options;
    SpringController *m_spring;
    QWidget *m_poster;
    ScaleEffect *m_posterScale;
    RoundedNetworkImage *m_image;
    QWidget *m_overlay;
    QLabel *m_title;
    QLabel *m_subtitle;
    FocusRing *m_ring;
    SharedPixmaps::Handle m_restShadow; // shared by the cards of one size
    QString m_restShadowKey;
};

} // namespace navro::ui
