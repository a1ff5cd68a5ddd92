/*
 * Flies a picture of each poster that two pages share from its old place to its new one.
 * beginFlights() measures and grabs the matching heroes and then hides the real ones,
 * paintFlights() draws the pictures for each animation value, and endFlights() shows the heroes
 * again. Each beginFlights() that returned flights needs its endFlights(), or the posters stay
 * invisible.
 */
#include "app/ui/poster_hero.h"

#include "app/ui/motion_settings.h"
#include "app/ui/page_transition.h"
#include "app/ui/spring_curve.h"

#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace navro::ui {

namespace {

// Visibility is judged relative to the page, so heroes count even while the page itself is not
// shown. Heroes without an area are left out, as there is nothing to grab.
QList<PosterHero *> visibleHeroes(QWidget *page)
{
    QList<PosterHero *> heroes;
    if (!page)
        return heroes;
    for (PosterHero *hero : page->findChildren<PosterHero *>()) {
        if (hero->isVisibleTo(page) && hero->width() > 0 && hero->height() > 0)
            heroes.append(hero);
    }
    return heroes;
}

void setHeroesHidden(QWidget *page, bool hidden)
{
    for (PosterHero *hero : visibleHeroes(page)) {
        if (hidden) {
            // Zero opacity, unlike hide(), leaves the layout alone and keeps the hero visible to
            // visibleHeroes(), which has to find it again to remove the effect. The widget owns
            // the effect and deletes it when it is replaced.
            auto *effect = new QGraphicsOpacityEffect(hero);
            effect->setOpacity(0.0);
            hero->setGraphicsEffect(effect);
        } else {
            hero->setGraphicsEffect(nullptr);
        }
    }
}

// Where w's top left corner lies in root (which need not be one of w's ancestors).
QPointF placeIn(QWidget *w, QWidget *root)
{
    if (root->isAncestorOf(w))
        return w->mapTo(root, QPoint(0, 0));
    return root->mapFromGlobal(w->mapToGlobal(QPoint(0, 0)));
}

} // namespace

PosterHero::PosterHero(int id, QWidget *child, QWidget *parent, std::optional<double> heroRadius)
    : QWidget(parent)
    , m_tag(tagFor(id))
    , m_radius(heroRadius)
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

QList<PosterHero::Flight> PosterHero::beginFlights(QWidget *covered, QWidget *top, QWidget *root)
{
    QList<Flight> flights;
    const QList<PosterHero *> destinations = visibleHeroes(top);
    if (destinations.isEmpty())
        return flights;
    QHash<QString, PosterHero *> sources;
    // If several heroes on the covered page share a tag, the last one found is the start.
    for (PosterHero *hero : visibleHeroes(covered))
        sources.insert(hero->tag(), hero);
    for (PosterHero *to : destinations) {
        PosterHero *from = sources.value(to->tag());
        // A poster shown on one page only does not fly.
        if (!from)
            continue;
        Flight f;
        f.tag = to->tag();
        f.from = QRectF(placeIn(from, root), QSizeF(from->size()));
        f.to = QRectF(placeIn(to, root), QSizeF(to->size()));
        f.fromRadius = from->heroRadius().value_or(style::radiusControl);
        f.toRadius = to->heroRadius().value_or(0.0);
        // The picture must be taken before the heroes are hidden below, or the zero opacity would
        // apply to it too.
        f.picture = to->grab();
        flights.append(f);
    }
    // Without a match nothing is hidden. With at least one, the heroes that have no partner are
    // hidden as well.
    if (!flights.isEmpty()) {
        setHeroesHidden(covered, true);
        setHeroesHidden(top, true);
    }
    return flights;
}

void PosterHero::endFlights(QWidget *covered, QWidget *top)
{
    setHeroesHidden(covered, false);
    setHeroesHidden(top, false);
}

QRectF PosterHero::flightRect(const Flight &flight, double value, bool reduced)
{
    const double t = reduced ? PageTransition::curve(true).valueForProgress(clampUnit(value))
                             : SpringCurve().transform(clampUnit(value));
    // Position and size share one factor: at 0.5, a left edge going from 100 to 300 is at 200 and
    // a width going from 80 to 160 is 120.
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QRectF(lerp(flight.from.x(), flight.to.x()), lerp(flight.from.y(), flight.to.y()),
        lerp(flight.from.width(), flight.to.width()),
        lerp(flight.from.height(), flight.to.height()));
}

void PosterHero::paintFlights(QPainter &painter, const QList<Flight> &flights, double value)
{
    const bool reduced = !animationsEnabled();
    for (const Flight &f : flights) {
        const QRectF r = flightRect(f, value, reduced);
        // The radius follows the plain animation value, not the eased one.
        const double radius = f.fromRadius + (f.toRadius - f.fromRadius) * clampUnit(value);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(r, radius, radius);
        painter.setClipPath(clip);
        // The source rectangle is in the picture's own pixels, so the whole picture is stretched
        // into the current rectangle on high-density screens too.
        painter.drawPixmap(r, f.picture, QRectF(QPointF(), f.picture.size()));
        painter.restore();
    }
}

} // namespace navro::ui
