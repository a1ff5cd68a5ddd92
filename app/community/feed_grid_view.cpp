#include "app/community/feed_grid_view.h"

#include "app/community/community_feed_cache.h"
#include "app/community/community_style.h"
#include "app/community/feed_post_card.h"
#include "app/community/tab_chain.h"
#include "app/ui/loading_spinner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <tuple>

namespace navro::community {

namespace cs = community::style;

namespace {

constexpr int spinnerSize = 28;
constexpr int spinnerSpace = 72;
// Until a card is built: a guess of the part every card shares.
constexpr int defaultChrome = 140;
constexpr int minimumBuildMargin = 400;
// How long one idle turn may spend making the cards around the view (at least one is made).
constexpr int pendingBudgetMs = 3;

} // namespace

FeedGridView::FeedGridView(CardFactory factory, QWidget *parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
    , m_spinner(new ui::LoadingSpinner(spinnerSize, cs::accent, 2.5, this))
    , m_tabAnchor(new QWidget(this))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_spinner->hide();
    m_buildTimer.setSingleShot(true);
    m_buildTimer.setInterval(0);
    connect(&m_buildTimer, &QTimer::timeout, this, &FeedGridView::makePending);
    // Where the cards' place in the Tab order starts: never shown, so Tab never stops at it.
    m_tabAnchor->setFocusPolicy(Qt::TabFocus);
    m_tabAnchor->hide();

    // Counts and follows that change while a post has no card reach the card made for it later.
    CommunityFeedCache &cache = CommunityFeedCache::instance();
    connect(&cache, &CommunityFeedCache::postCountsChanged, this, &FeedGridView::takeCounts);
    connect(&cache, &CommunityFeedCache::authorFollowChanged, this, &FeedGridView::takeFollow);
}

int FeedGridView::halfOf(int width)
{
    return qMax(1, (width - cs::gridGap) / 2);
}

void FeedGridView::setPosts(const QList<CommunityPost> &posts)
{
    QList<qint64> order;
    QHash<qint64, int> index;
    QHash<qint64, CommunityPost> byId;
    order.reserve(posts.size());
    index.reserve(posts.size());
    byId.reserve(posts.size());
    bool heightsChanged = false;
    for (const CommunityPost &post : posts) {
        if (index.contains(post.id))
            continue; // a post repeated across pages is shown once
        index.insert(post.id, int(order.size()));
        order.append(post.id);
        byId.insert(post.id, post);
        const auto held = m_posts.constFind(post.id);
        if (held == m_posts.constEnd() || held->title != post.title
            || held->description != post.description || held->image != post.image) {
            forgetContent(post.id);
            heightsChanged = true;
        }
        if (FeedPostCard *existing = m_cards.value(post.id))
            existing->setPost(post);
        if (FeedPostCard *staged = m_staged.value(post.id))
            staged->setPost(post);
    }
    bool removed = false;
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!index.contains(it.key())) {
            delete it.value();
            it = m_cards.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    dropStagedUnless([&index](qint64 id) { return index.contains(id); });
    if (heightsChanged || order != m_order)
        invalidateRows();
    m_order = std::move(order);
    m_index = std::move(index);
    m_posts = std::move(byId);
    updateGeometry();
    placeCards();
    updateWindow();
    if (removed)
        orderTabChain();
}

void FeedGridView::setLoadingMore(bool loading)
{
    if (loading == m_loadingMore)
        return;
    m_loadingMore = loading;
    m_spinner->setVisible(loading);
    updateGeometry();
    placeCards();
}

void FeedGridView::setVisibleWindow(int top, int bottom)
{
    m_windowTop = top;
    m_windowBottom = qMax(top, bottom);
    updateWindow();
}

QList<FeedPostCard *> FeedGridView::cards() const
{
    QList<FeedPostCard *> result;
    QList<std::pair<int, FeedPostCard *>> built;
    built.reserve(m_cards.size());
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        built.append({m_index.value(it.key()), it.value()});
    std::sort(
        built.begin(), built.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    result.reserve(built.size());
    for (const auto &[at, card] : built)
        result.append(card);
    return result;
}

QRect FeedGridView::cardRect(qint64 postId) const
{
    const auto at = m_index.constFind(postId);
    if (at == m_index.constEnd() || width() <= 0)
        return {};
    const int half = halfOf(width());
    const Rows &rows = rowsAt(half);
    const int row = *at / 2;
    return QRect(*at % 2 == 0 ? 0 : half + cs::gridGap, rows.tops[size_t(row)], half,
        rows.tops[size_t(row) + 1] - rows.tops[size_t(row)] - cs::gridGap);
}

int FeedGridView::contentOf(Rows &rows, qint64 id, bool *exact) const
{
    const auto known = rows.content.constFind(id);
    if (known != rows.content.constEnd()) {
        *exact = true;
        return *known;
    }
    *exact = false;
    const auto guessed = rows.guessed.constFind(id);
    if (guessed != rows.guessed.constEnd())
        return *guessed;
    return *rows.guessed.insert(
        id, FeedPostCard::estimatedContentHeight(m_posts.value(id), rows.half));
}

int FeedGridView::rowStep(Rows &rows, int row, bool *exact) const
{
    const qsizetype i = qsizetype(row) * 2;
    int content = contentOf(rows, m_order[i], exact);
    if (i + 1 < m_order.size()) {
        bool rightExact = true;
        content = qMax(content, contentOf(rows, m_order[i + 1], &rightExact));
        *exact = *exact && rightExact;
    }
    return content + rows.chrome + cs::gridGap;
}

FeedGridView::Rows &FeedGridView::rowsAt(int half) const
{
    const int chrome = m_chrome >= 0 ? m_chrome : defaultChrome;
    if (m_rows[0].half != half && m_rows[1].half == half)
        std::swap(m_rows[0], m_rows[1]);
    if (m_rows[0].half != half) {
        std::swap(m_rows[0], m_rows[1]);
        m_rows[0] = Rows {};
        m_rows[0].half = half;
    }
    Rows &rows = m_rows[0];
    const int rowCount = int((m_order.size() + 1) / 2);
    if (rows.valid && rows.chrome == chrome && int(rows.steps.size()) == rowCount)
        return rows;
    rows.valid = true;
    rows.chrome = chrome;
    rows.steps.resize(size_t(rowCount));
    rows.tops.resize(size_t(rowCount) + 1);
    rows.exactRows = rowCount;
    int y = 0;
    for (int r = 0; r < rowCount; ++r) {
        bool exact = true;
        rows.tops[size_t(r)] = y;
        rows.steps[size_t(r)] = rowStep(rows, r, &exact);
        if (!exact && rows.exactRows == rowCount)
            rows.exactRows = r;
        y += rows.steps[size_t(r)];
    }
    rows.tops[size_t(rowCount)] = y;
    return rows;
}

bool FeedGridView::makeExact(Rows &rows, int lastRow) const
{
    const int rowCount = int(rows.steps.size());
    lastRow = qMin(lastRow, rowCount - 1);
    if (rows.exactRows > lastRow)
        return false;
    const int from = rows.exactRows;
    for (int r = from; r <= lastRow; ++r) {
        for (int i = r * 2; i < r * 2 + 2 && i < m_order.size(); ++i) {
            const qint64 id = m_order[i];
            if (!rows.content.contains(id))
                rows.content.insert(id, FeedPostCard::contentHeight(m_posts.value(id), rows.half));
        }
        bool exact = true;
        rows.steps[size_t(r)] = rowStep(rows, r, &exact);
    }
    // Rows further down already exact (posts seen before at this width) count too.
    int end = lastRow + 1;
    while (end < rowCount) {
        bool exact = true;
        rowStep(rows, end, &exact);
        if (!exact)
            break;
        ++end;
    }
    rows.exactRows = end;
    // The rows under the first one made exact move with it.
    int y = rows.tops[size_t(from)];
    for (int r = from; r < rowCount; ++r) {
        rows.tops[size_t(r)] = y;
        y += rows.steps[size_t(r)];
    }
    rows.tops[size_t(rowCount)] = y;
    return true;
}

void FeedGridView::invalidateRows()
{
    for (Rows &rows : m_rows)
        rows.valid = false;
}

void FeedGridView::forgetContent(qint64 id)
{
    for (Rows &rows : m_rows) {
        rows.content.remove(id);
        rows.guessed.remove(id);
    }
}

int FeedGridView::totalHeight(const Rows &rows) const
{
    return rows.tops.back() + (m_loadingMore ? spinnerSpace : 0);
}

void FeedGridView::placeCard(FeedPostCard *card, qint64 id, const Rows &rows)
{
    const int at = m_index.value(id);
    const size_t row = size_t(at / 2);
    const QRect rect(at % 2 == 0 ? 0 : rows.half + cs::gridGap, rows.tops[row], rows.half,
        rows.tops[row + 1] - rows.tops[row] - cs::gridGap);
    if (card->geometry() != rect)
        card->setGeometry(rect);
}

void FeedGridView::placeCards()
{
    if (width() <= 0)
        return;
    const Rows &rows = rowsAt(halfOf(width()));
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        placeCard(it.value(), it.key(), rows);
    if (m_loadingMore)
        m_spinner->setGeometry((width() - spinnerSize) / 2,
            rows.tops.back() + (spinnerSpace - spinnerSize) / 2, spinnerSize, spinnerSize);
}

bool FeedGridView::isPinned(const FeedPostCard *card) const
{
    if (card->isBusy())
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && card->isAncestorOf(focus);
}

void FeedGridView::dropCard(qint64 id)
{
    FeedPostCard *card = m_cards.take(id);
    // What the card changed of its post (its reaction, a follow) stays for the next card.
    m_posts.insert(id, card->currentPost());
    // At once, not later: a long scroll would otherwise pile up cards until the event loop is
    // back. A card can only go while it is far from the view, so none of its own code is running
    // (a card doing work is kept, see isPinned()).
    delete card;
}

void FeedGridView::dropStagedUnless(const std::function<bool(qint64)> &keep)
{
    for (auto it = m_staged.begin(); it != m_staged.end();) {
        if (!keep(it.key())) {
            delete it.value();
            it = m_staged.erase(it);
        } else {
            ++it;
        }
    }
}

bool FeedGridView::makeCard(qint64 id, int half)
{
    FeedPostCard *card = m_staged.take(id);
    if (!card)
        card = m_factory(m_posts.value(id), this);
    m_cards.insert(id, card);
    if (m_chrome < 0) {
        // The part every card shares, measured once on the first card built: every row takes its
        // height, and the window is worked out again with it.
        m_chrome
            = card->heightForWidth(half) - FeedPostCard::contentHeight(card->shownPost(), half);
        card->show();
        updateGeometry();
        placeCards();
        updateWindow();
        return false;
    }
    placeCard(card, id, rowsAt(half));
    card->show();
    return true;
}

void FeedGridView::makePending()
{
    if (width() <= 0)
        return;
    const int half = halfOf(width());
    QElapsedTimer spent;
    spent.start();
    bool worked = false;
    bool shown = false;
    while (!m_pending.isEmpty() && (!worked || spent.elapsed() < pendingBudgetMs)) {
        const qint64 id = m_pending.first();
        if (m_cards.contains(id) || !m_index.contains(id)) {
            m_pending.removeFirst();
            continue;
        }
        if (m_chrome >= 0 && !m_staged.contains(id)) {
            // Made in a turn of its own, shown in a later one, where it is polished and laid
            // out. Hidden until then, also when the grid is hidden and shown again.
            if (!worked) {
                FeedPostCard *card = m_factory(m_posts.value(id), this);
                card->hide();
                m_staged.insert(id, card);
            }
            break;
        }
        m_pending.removeFirst();
        if (!makeCard(id, half))
            return;
        worked = true;
        shown = true;
    }
    if (!m_pending.isEmpty())
        m_buildTimer.start();
    if (shown)
        orderTabChain();
}

void FeedGridView::updateWindow()
{
    if (width() <= 0 || m_order.isEmpty())
        return;
    const int half = halfOf(width());
    // A screen's height above and below what is on screen is built ahead; cards stay until they
    // are twice as far.
    const int margin = qMax(minimumBuildMargin, m_windowBottom - m_windowTop);
    const auto rowRange = [this, half](int from, int to) {
        const std::vector<int> &tops = rowsAt(half).tops;
        const int rowCount = int(tops.size()) - 1;
        // First row whose bottom reaches `from`, first row that starts below `to`.
        const int first
            = int(std::upper_bound(tops.begin() + 1, tops.end(), from) - tops.begin()) - 1;
        const int last = int(std::upper_bound(tops.begin(), tops.end() - 1, to) - tops.begin());
        return std::pair {qBound(0, first, rowCount), qBound(0, last, rowCount)};
    };

    // Every row down to the end of the built part takes its cards' height first (rows above the
    // view included, after a jump), so what is built is placed for good.
    int buildFirst = 0;
    int buildEnd = 0;
    for (int pass = 0; pass < 4; ++pass) {
        std::tie(buildFirst, buildEnd) = rowRange(m_windowTop - margin, m_windowBottom + margin);
        if (!makeExact(rowsAt(half), buildEnd - 1))
            break;
        updateGeometry();
        placeCards();
    }

    // The cards on screen are made now; those around it one by one while the event loop is idle
    // (a card takes a few milliseconds to make, so a frame makes at most a few of them), the
    // nearest first.
    const auto [viewFirst, viewEnd] = rowRange(m_windowTop, m_windowBottom);
    bool changed = false;
    for (int row = viewFirst; row < viewEnd; ++row) {
        for (int i = row * 2; i < row * 2 + 2 && i < m_order.size(); ++i) {
            if (m_cards.contains(m_order[i]))
                continue;
            if (!makeCard(m_order[i], half))
                return; // the first card changed every row's height: worked out again
            changed = true;
        }
    }
    m_pending.clear();
    for (int below = viewEnd, above = viewFirst - 1; below < buildEnd || above >= buildFirst;
         ++below, --above) {
        for (const int row : {below, above}) {
            if (row < buildFirst || row >= buildEnd)
                continue;
            for (int i = row * 2; i < row * 2 + 2 && i < m_order.size(); ++i)
                if (!m_cards.contains(m_order[i]))
                    m_pending.append(m_order[i]);
        }
    }
    // Cards made ahead for rows no longer near the view go.
    dropStagedUnless([this](qint64 id) { return m_pending.contains(id); });
    if (!m_pending.isEmpty() && !m_buildTimer.isActive())
        m_buildTimer.start();

    const auto [keepFirst, keepEnd]
        = rowRange(m_windowTop - 2 * margin, m_windowBottom + 2 * margin);
    QList<qint64> far;
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        const int row = m_index.value(it.key()) / 2;
        if ((row < keepFirst || row >= keepEnd) && !isPinned(it.value()))
            far.append(it.key());
    }
    for (qint64 id : std::as_const(far))
        dropCard(id);
    if (changed || !far.isEmpty())
        orderTabChain();
}

void FeedGridView::orderTabChain()
{
    const QList<FeedPostCard *> built = cards();
    orderTabStops(m_tabAnchor, QList<QWidget *>(built.cbegin(), built.cend()));
}

void FeedGridView::takeCounts(const CommunityPost &post)
{
    auto held = m_posts.find(post.id);
    if (held == m_posts.end() || m_cards.contains(post.id))
        return; // a card takes them itself
    held->likeCount = post.likeCount;
    held->dislikeCount = post.dislikeCount;
    held->userReaction = post.userReaction;
    held->reply = post.reply;
}

void FeedGridView::takeFollow(qint64 authorId, bool following, std::optional<qint64> followers,
    std::optional<qint64> followingCount)
{
    for (auto it = m_posts.begin(); it != m_posts.end(); ++it)
        if (it->userId == authorId && !m_cards.contains(it.key()))
            *it = it->copyWith(following, followers, followingCount);
}

int FeedGridView::heightForWidth(int width) const
{
    return totalHeight(rowsAt(halfOf(width)));
}

QSize FeedGridView::sizeHint() const
{
    return {800, heightForWidth(width() > 0 ? width() : 800)};
}

void FeedGridView::resizeEvent(QResizeEvent *)
{
    placeCards();
    updateWindow();
}

} // namespace navro::community
