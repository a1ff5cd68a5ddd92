#include "app/community/comment_rows_view.h"

#include "app/community/comment_thread_node.h"
#include "app/community/discussion_style.h"
#include "app/community/tab_chain.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/style.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace navro::community {

namespace {

constexpr int marginLeft = 16;
constexpr int marginTop = 8;
constexpr int marginRight = 16;
constexpr int marginBottom = 16;
constexpr int rowGap = 6;
constexpr int spinnerSize = 20;
constexpr int minimumBuildMargin = 400;
// Until a row was measured: what a row has beside its text (name line, votes, padding).
constexpr int defaultChrome = 64;
constexpr int textGap = 10;

} // namespace

CommentRowsView::CommentRowsView(NodeFactory factory, QWidget *parent)
    : QScrollArea(parent)
    , m_factory(std::move(factory))
    , m_content(new QWidget)
{
    setWidgetResizable(false);
    // The scroll area watches its widget: a node's height change reaches eventFilter().
    setWidget(m_content);
    m_spinner = new ui::LoadingSpinner(spinnerSize, discussion::accent, 2.0, m_content);
    m_spinner->hide();
    // Where the rows' place in the Tab order starts: never shown, so Tab never stops at it.
    m_tabAnchor = new QWidget(m_content);
    m_tabAnchor->setFocusPolicy(Qt::TabFocus);
    m_tabAnchor->hide();
    recomputeTops();
}

int CommentRowsView::rowWidth() const
{
    return qMax(1, viewport()->width() - marginLeft - marginRight);
}

int CommentRowsView::rowTop(int row) const
{
    return marginTop + m_tops[size_t(row)];
}

int CommentRowsView::rowAt(int y) const
{
    // The first row whose bottom gap reaches below y; the row count when y is past the last.
    const int inside = y - marginTop;
    const auto it = std::upper_bound(m_tops.begin() + 1, m_tops.end(), inside);
    return int(it - m_tops.begin()) - 1;
}

int CommentRowsView::contentHeight() const
{
    const int rows = int(m_comments.size());
    int height = marginTop + (rows > 0 ? m_tops.back() - rowGap : 0) + marginBottom;
    if (m_loadingMore)
        height += rowGap + spinnerSize;
    return height;
}

int CommentRowsView::estimate(const Comment &comment) const
{
    // Lines of the text at an average character width, one more for each line break.
    const int textWidth = qMax(40, rowWidth() - discussion::rowAvatar - textGap);
    const double perLine = qMax(1.0, double(textWidth) / m_charWidth);
    const qsizetype breaks = comment.comment.count(QLatin1Char('\n'));
    const int lines
        = qMax(1, int(std::ceil(double(comment.comment.size() - breaks) / perLine)) + int(breaks));
    return (m_chrome >= 0 ? m_chrome : defaultChrome) + lines * m_lineStep;
}

int CommentRowsView::measure(CommentThreadNode *node) const
{
    const int width = rowWidth();
    const int height
        = node->hasHeightForWidth() ? node->heightForWidth(width) : node->sizeHint().height();
    if (m_chrome < 0 && !node->showReplies()) {
        // What a row has beside its text, learnt once from a closed thread.
        m_chrome = qMax(0, height - (estimate(node->comment()) - defaultChrome));
    }
    return qMax(1, height);
}

void CommentRowsView::resetHeights()
{
    QFont font = m_content->font();
    font.setPixelSize(ui::style::textBody);
    const QFontMetrics metrics(font);
    m_charWidth = qMax(1, metrics.averageCharWidth());
    m_lineStep = metrics.lineSpacing();
    if (viewport()->width() != m_measuredWidth) {
        m_measured.clear();
        m_measuredWidth = viewport()->width();
    }
    m_heights.resize(size_t(m_comments.size()));
    for (qsizetype i = 0; i < m_comments.size(); ++i) {
        const auto known = m_measured.constFind(m_comments.at(i).id);
        m_heights[size_t(i)] = known != m_measured.constEnd() ? *known : estimate(m_comments.at(i));
    }
}

void CommentRowsView::recomputeTops()
{
    m_tops.resize(m_heights.size() + 1);
    int y = 0;
    for (size_t i = 0; i < m_heights.size(); ++i) {
        m_tops[i] = y;
        y += m_heights[i] + rowGap;
    }
    m_tops[m_heights.size()] = y;
    const QSize size(viewport()->width(), qMax(contentHeight(), viewport()->height()));
    if (m_content->size() != size)
        m_content->resize(size);
}

CommentRowsView::Anchor CommentRowsView::anchor() const
{
    const int value = verticalScrollBar()->value();
    if (value <= 0 || m_comments.isEmpty())
        return {};
    const int row = qMin(rowAt(value), int(m_comments.size()) - 1);
    return {m_comments.at(row).id, value - rowTop(row), false};
}

void CommentRowsView::restore(const Anchor &anchor)
{
    QScrollBar *bar = verticalScrollBar();
    int value = bar->value();
    if (anchor.atTop) {
        value = 0;
    } else {
        const auto row = m_index.constFind(anchor.id);
        if (row == m_index.constEnd())
            return; // the comment left: the view stays where it is
        value = rowTop(*row) + anchor.offset;
    }
    m_restoring = true;
    bar->setValue(value);
    m_restoring = false;
}

void CommentRowsView::setComments(const QList<Comment> &comments)
{
    // The same list as before (the section refreshes for every keystroke in the composer).
    if (comments.constData() == m_comments.constData() && comments.size() == m_comments.size())
        return;
    const Anchor kept = anchor();
    m_comments = comments;
    m_index.clear();
    m_index.reserve(comments.size());
    for (qsizetype i = 0; i < comments.size(); ++i)
        m_index.insert(comments.at(i).id, int(i));
    for (auto it = m_nodes.begin(); it != m_nodes.end();) {
        const auto at = m_index.constFind(it.key());
        if (at == m_index.constEnd()) {
            delete it.value();
            it = m_nodes.erase(it);
            continue;
        }
        it.value()->setComment(comments.at(*at));
        ++it;
    }
    for (auto it = m_measured.begin(); it != m_measured.end();) {
        if (!m_index.contains(it.key()))
            it = m_measured.erase(it);
        else
            ++it;
    }
    resetHeights();
    remeasureBuilt(kept);
}

void CommentRowsView::setLoadingMore(bool loading)
{
    if (loading == m_loadingMore)
        return;
    m_loadingMore = loading;
    recomputeTops();
    updateWindow(anchor());
}

void CommentRowsView::buildAll()
{
    m_buildAll = true;
    updateWindow(anchor());
}

QList<CommentThreadNode *> CommentRowsView::builtNodes() const
{
    QList<std::pair<int, CommentThreadNode *>> built;
    built.reserve(m_nodes.size());
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it)
        built.append({m_index.value(it.key()), it.value()});
    std::sort(
        built.begin(), built.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<CommentThreadNode *> nodes;
    nodes.reserve(built.size());
    for (const auto &[row, node] : built)
        nodes.append(node);
    return nodes;
}

QRect CommentRowsView::rowRect(qint64 commentId) const
{
    const auto row = m_index.constFind(commentId);
    if (row == m_index.constEnd())
        return {};
    return QRect(marginLeft, rowTop(*row), rowWidth(), m_heights[size_t(*row)]);
}

void CommentRowsView::placeNode(CommentThreadNode *node, int row)
{
    const QRect rect(marginLeft, rowTop(row), rowWidth(), m_heights[size_t(row)]);
    if (node->geometry() != rect)
        node->setGeometry(rect);
}

bool CommentRowsView::isPinned(const CommentThreadNode *node) const
{
    if (node->isBusy())
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && node->isAncestorOf(focus);
}

void CommentRowsView::remeasureBuilt(const Anchor &anchor)
{
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it) {
        const int row = m_index.value(it.key());
        const int height = measure(it.value());
        m_measured.insert(it.key(), height);
        m_heights[size_t(row)] = height;
    }
    recomputeTops();
    restore(anchor);
    updateWindow(anchor);
}

void CommentRowsView::updateWindow(const Anchor &anchor)
{
    if (m_busy)
        return;
    m_busy = true;
    const int rows = int(m_comments.size());
    const int viewHeight = viewport()->height();
    const int margin = qMax(minimumBuildMargin, viewHeight);
    bool builtAny = false;
    // Building rows measures them; when that moves what is on screen (or the scroll range moved
    // the view), the view is put back and the rows now near it are built in turn.
    for (int pass = 0; pass < 8; ++pass) {
        m_windowMoved = false;
        const bool knewChrome = m_chrome >= 0;
        const int top = verticalScrollBar()->value();
        const int first = m_buildAll ? 0 : qBound(0, rowAt(top - margin), rows);
        const int end = m_buildAll ? rows : qBound(0, rowAt(top + viewHeight + margin) + 1, rows);
        bool moved = false;
        for (int row = first; row < end; ++row) {
            const Comment &comment = m_comments.at(row);
            if (m_nodes.contains(comment.id))
                continue;
            CommentThreadNode *node = m_factory(comment, m_content);
            node->ensurePolished();
            m_nodes.insert(comment.id, node);
            const int height = measure(node);
            m_measured.insert(comment.id, height);
            if (height != m_heights[size_t(row)]) {
                m_heights[size_t(row)] = height;
                moved = true;
            }
            placeNode(node, row);
            node->show();
            builtAny = true;
        }
        if (!knewChrome && m_chrome >= 0) {
            // The first row measured tells what every row has beside its text.
            resetHeights();
            moved = true;
        }
        if (moved) {
            recomputeTops();
            restore(anchor);
        }
        if (!moved && !m_windowMoved)
            break;
    }
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it)
        placeNode(it.value(), m_index.value(it.key()));

    // Nodes twice as far as the built part go.
    bool dropped = false;
    if (!m_buildAll) {
        const int top = verticalScrollBar()->value();
        const int keepFirst = rowAt(top - 2 * margin);
        const int keepEnd = rowAt(top + viewHeight + 2 * margin) + 1;
        for (auto it = m_nodes.begin(); it != m_nodes.end();) {
            const int row = m_index.value(it.key());
            if ((row < keepFirst || row >= keepEnd) && !isPinned(it.value())) {
                // At once: a node far from the view runs none of its own code (see isPinned()).
                delete it.value();
                it = m_nodes.erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
    }
    if (m_loadingMore && rows > 0) {
        m_spinner->move((m_content->width() - spinnerSize) / 2, marginTop + m_tops.back());
        m_spinner->show();
    } else {
        m_spinner->hide();
    }
    if (builtAny || dropped) {
        const QList<CommentThreadNode *> built = builtNodes();
        orderTabStops(m_tabAnchor, QList<QWidget *>(built.cbegin(), built.cend()));
    }
    m_busy = false;
}

void CommentRowsView::resizeEvent(QResizeEvent *event)
{
    const Anchor kept = anchor();
    QScrollArea::resizeEvent(event);
    resetHeights();
    remeasureBuilt(kept);
}

void CommentRowsView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    if (m_busy) {
        // The scroll range changed under the window being worked out: it looks again.
        if (!m_restoring)
            m_windowMoved = true;
        return;
    }
    updateWindow(anchor());
}

bool CommentRowsView::eventFilter(QObject *watched, QEvent *event)
{
    // A node's height changed (its replies opened or arrived, its comment changed).
    if (watched == m_content && event->type() == QEvent::LayoutRequest && !m_busy)
        remeasureBuilt(anchor());
    return QScrollArea::eventFilter(watched, event);
}

} // namespace navro::community
