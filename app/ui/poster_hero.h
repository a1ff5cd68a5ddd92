#pragma once

#include "app/ui/style.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <optional>

class QPainter;

namespace navro::ui {

// The shared-element flight of posters: wraps a view tagged "poster-" + id. When a route is
// pushed (or popped) and the page underneath and the new page both show a PosterHero with the
// same tag, the destination's picture flies from one place to the other during the route
// transition, along the application spring (ease-out with reduced motion), its corner radius
// moving from the start's hero radius (the control radius when none) to the destination's (0 when
// none).
class PosterHero : public QWidget
{
    Q_OBJECT
public:
    PosterHero(int id, QWidget *child, QWidget *parent = nullptr,
        std::optional<double> heroRadius = std::nullopt);

    static QString tagFor(int id) { return QStringLiteral("poster-") + QString::number(id); }
    QString tag() const { return m_tag; }
    std::optional<double> heroRadius() const { return m_radius; }
    QWidget *child() const { return m_child; }

    // One flight between two pages, in the coordinates of the navigator.
    struct Flight
    {
        QString tag;
        QRectF from;
        QRectF to;
        double fromRadius = style::radiusControl;
        double toRadius = 0.0;
        QPixmap picture;
    };
    // Finds the heroes of `covered` (the page underneath) and `top` (the pushed page) with the
    // same tag and prepares their flights. The heroes of both pages are hidden from snapshots
    // taken until endFlights() is called.
    static QList<Flight> beginFlights(QWidget *covered, QWidget *top, QWidget *root);
    static void endFlights(QWidget *covered, QWidget *top);
    // Paints the flights for the route animation value (0 at the start of a push, 1 at its end).
    static void paintFlights(QPainter &painter, const QList<Flight> &flights, double value);
    static QRectF flightRect(const Flight &flight, double value, bool reduced);

private:
    QString m_tag;
    std::optional<double> m_radius;
    QWidget *m_child;
};

} // namespace navro::ui
