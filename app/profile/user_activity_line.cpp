/*
 * Decides what a profile's activity line says and puts it on screen. describe() first settles
 * whether anything may be shown, then picks an activity and has detail() turn its chapter, season
 * or episode numbers into words. refresh() runs that for the stored user, hides the whole line
 * when there is no result, and otherwise fills the widgets built in the constructor. One's own
 * line refreshes again on the live source's signal; another user's line is worked out once, at
 * construction.
 */
#include "app/profile/user_activity_line.h"

#include "app/core/common/bidi_isolation.h"
#include "app/profile/profile_widgets.h"
#include "app/ui/plain_tool_tip.h"
#include "app/ui/pulsing_dot.h"
#include "app/ui/style.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>

namespace navro::profile {

namespace cs = ui::style;

namespace {

// A number the activity carries: whole numbers without a decimal part ("12"), others as they
// are ("12.5"); none when the key is absent or not a number.
std::optional<QString> numberText(const QJsonObject &activity, const char *key)
{
    const QJsonValue value = activity.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    // Up to fifteen significant digits with trailing zeros dropped, so a sum such as 0.1 + 0.2
    // would read 0.3.
    return QString::number(value.toDouble(), 'g', 15);
}

QString textOf(const QJsonObject &activity, const char *key)
{
    const QJsonValue value = activity.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// One line of text cut with an ellipsis at whatever width the layout gives it.
class ElidingLabel : public QLabel
{
public:
    using QLabel::QLabel;
    void setFullText(const QString &text)
    {
        m_full = text;
        setToolTip(ui::plainToolTip(text));
        elide();
    }
    // The hint's width ignores the text, so a long name cannot push the row wider; 10 is also the
    // floor elide() cuts to.
    QSize minimumSizeHint() const override { return {10, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide()
    {
        // Cuts from m_full, not from the shown text, so a label that grows gets its words back.
        // Isolation is added after the cut, where the ellipsis cannot remove its closing mark.
        setText(bidiIsolated(fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(10, width()))));
    }

    QString m_full;
};

} // namespace

QString UserActivityLine::detail(const QJsonObject &activity, const QString &type)
{
    if (type == QLatin1String("manga")) {
        const auto chapter = numberText(activity, "chapter_number");
        // Without a chapter number, a chapter name alone is not shown.
        if (!chapter)
            return {};
        const QString name = textOf(activity, "chapter_name");
        return QStringLiteral("Chapter ") + *chapter
            + (name.isEmpty() ? QString() : QStringLiteral(" • ") + name);
    }
    const auto season = numberText(activity, "season_number");
    const auto episode = numberText(activity, "episode_number");
    // Both numbers are needed here: season 2, episode 5 named "Pilot" gives "Season 2 • Episode 5:
    // Pilot". A season without an episode is dropped below.
    if (season && episode) {
        const QString name = textOf(activity, "episode_name");
        return QStringLiteral("Season ") + *season + QStringLiteral(" • Episode ") + *episode
            + (name.isEmpty() ? QString() : QStringLiteral(": ") + name);
    }
    if (!episode)
        return type == QLatin1String("movie") ? QStringLiteral("Movie") : QString();
    return QStringLiteral("Episode ") + *episode;
}

std::optional<UserActivityLine::Description> UserActivityLine::describe(
    const User &user, bool isSelf, const std::optional<QJsonObject> &live, const QDateTime &now)
{
    bool visible = isSelf;
    if (!isSelf) {
        // An online flag decides by itself, even when it is false and the user was seen just now.
        // Without one, whole minutes count: 359 seconds make 5 and still show, 360 make 6 and do
        // not.
        if (user.isOnline)
            visible = *user.isOnline;
        else
            visible = user.lastSeen && user.lastSeen->secsTo(now) / 60 < 6;
    }
    if (!visible)
        return std::nullopt;
    std::optional<QJsonObject> activity = user.currentActivity;
    if (!activity && isSelf)
        activity = live;
    if (!activity)
        return std::nullopt;
    const QJsonValue name = activity->value(QLatin1String("name"));
    if (!name.isString())
        return std::nullopt;
    const QJsonValue typeValue = activity->value(QLatin1String("type"));
    // A missing or null type counts as watching; others are compared in lower case, so "Manga" is
    // read as manga.
    const QString type = typeValue.isUndefined() || typeValue.isNull()
        ? QStringLiteral("watching")
        : typeValue.toVariant().toString().toLower();
    const bool manga = type == QLatin1String("manga");
    const QString more = detail(*activity, type);
    return Description {manga, manga ? QStringLiteral("Reading") : QStringLiteral("Watching"),
        name.toString() + (more.isEmpty() ? QString() : QStringLiteral(" — ") + more)};
}

UserActivityLine::UserActivityLine(
    const User &user, bool isSelf, LiveActivitySource source, QWidget *parent)
    : QWidget(parent)
    , m_user(user)
    , m_isSelf(isSelf)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("activityLine"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = ProfileWidgets::card(this, 14);
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    m_icon = ProfileWidgets::icon(QStringLiteral("play_arrow"), 16, cs::online, m_card);
    row->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_caption = ProfileWidgets::label(QString(), cs::textTiny, cs::online, 700, m_card);
    m_text = new ElidingLabel(m_card);
    m_text->setObjectName(QStringLiteral("activityText"));
    m_text->setTextFormat(Qt::PlainText);
    QFont font = m_text->font();
    font.setPixelSize(ui::style::textBody);
    font.setWeight(QFont::DemiBold);
    m_text->setFont(font);
    m_text->setStyleSheet(QStringLiteral("color: white;"));
    // With its width ignored, the label gets the room that is left over, instead of the layout
    // following a text that elide() keeps changing.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_caption);
    texts->addWidget(m_text);
    row->addLayout(texts, 1);
    row->addWidget(new ui::PulsingDot(m_card), 0, Qt::AlignVCenter);
    outer->addWidget(m_card);
    if (m_isSelf && m_source.notifier)
        connect(m_source.notifier, &ui::ChangeNotifier::changed, this, &UserActivityLine::refresh);
    refresh();
}

void UserActivityLine::refresh()
{
    m_shown = describe(m_user, m_isSelf, m_isSelf ? m_source.activity() : std::nullopt,
        QDateTime::currentDateTimeUtc());
    setVisible(m_shown.has_value());
    if (!m_shown)
        return;
    m_icon->setPixmap(ui::IconSet::pixmap(
        m_shown->manga ? QStringLiteral("menu_book") : QStringLiteral("play_arrow"), 16,
        cs::online));
    m_caption->setText(m_shown->caption);
    // The cast holds because the constructor puts an ElidingLabel in m_text; the header declares a
    // QLabel, as the class is local to this file.
    static_cast<ElidingLabel *>(m_text)->setFullText(m_shown->text);
}

} // namespace navro::profile
