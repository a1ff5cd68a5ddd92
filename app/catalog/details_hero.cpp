/*
 * Stacks a network image, a shade and the page's content, all kept at the widget's own size by
 * resizeEvent(). No layout is involved, so the order of creation and raise() decide what lies on
 * top. The content arrives later through setContent() and may be deleted elsewhere, as it is held
 * in a QPointer.
 */
#include "app/catalog/details_hero.h"

#include "app/catalog/details_style.h"
#include "app/ui/poster_hero.h"
#include "app/ui/rounded_network_image.h"

#include <QPainter>

namespace navro {

namespace st = details::style;

namespace {

// The veil and the fade over the backdrop.
class HeroShade : public QWidget
{
public:
    explicit HeroShade(QWidget *parent)
        : QWidget(parent)
    {
        // The shade covers the whole picture, so clicks must pass through it to what lies below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), st::blackF(st::heroVeilOpacity));
        QLinearGradient fade(0, 0, 0, height());
        QColor clear = st::pageBackground;
        clear.setAlpha(0);
        fade.setColorAt(0.0, clear);
        // Clear down to 55 %: at a height of 400 the fade starts at 220 and is opaque at 400.
        fade.setColorAt(0.55, clear);
        fade.setColorAt(1.0, st::pageBackground);
        painter.fillRect(rect(), fade);
    }
};

} // namespace

DetailsHero::DetailsHero(int titleId, const QString &backdropUrl, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("detailsHero"));
    ui::RoundedNetworkImage::Options options;
    options.cacheWidth = 1280;
    options.cacheHeight = 720;
    m_backdrop = new ui::RoundedNetworkImage(backdropUrl, options);
    m_backdrop->setObjectName(QStringLiteral("heroBackdrop"));
    m_hero = new ui::PosterHero(titleId, m_backdrop, this);
    m_shade = new HeroShade(this);
}

void DetailsHero::setContent(QWidget *content)
{
    m_content = content;
    content->setParent(this);
    content->setGeometry(rect());
    // setParent() hides a widget, so it has to be shown again, then raised above the shade.
    content->show();
    content->raise();
}

void DetailsHero::resizeEvent(QResizeEvent *)
{
    m_hero->setGeometry(rect());
    m_shade->setGeometry(rect());
    if (m_content)
        m_content->setGeometry(rect());
}

} // namespace navro
