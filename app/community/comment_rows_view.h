#pragma once

#include "app/community/comment.h"

#include <QHash>
#include <QList>
#include <QScrollArea>
#include <functional>
#include <vector>

namespace navro::community {

class CommentThreadNode;

// The scrolling list of a comment thread: one thread node per top-level comment, 6 apart, and a
// small progress ring under the last one while a further page loads.
//
// Only the threads near the view have nodes: those in view and a screen's height around them. A
// node further than two screens away goes and is made again when its row comes back, so a thread
// of ten thousand comments costs what a screen of it costs. Rows not built yet take a height
// worked out from their text; a row takes its real height once built and keeps it after its node
// went. When rows above what is on screen change height (measured for the first time, replies
// opened elsewhere, comments added at the top by a refresh), the list keeps the comment at the top
// of the view where it was, so nothing on screen moves; at the very top it stays at the top.
// A node with a vote or deletion under way, or holding the keyboard focus, stays until it is done.
class CommentRowsView : public QScrollArea
{
    Q_OBJECT
public:
    using NodeFactory = std::function<CommentThreadNode *(const Comment &, QWidget *parent)>;

    explicit CommentRowsView(NodeFactory factory, QWidget *parent = nullptr);

    // The thread's comments in display order. Nodes of comments still listed are kept (and given
    // the comment's new fields); the others go.
    void setComments(const QList<Comment> &comments);
    void setLoadingMore(bool loading);
    // Builds a node for every comment at once instead of as they come near the view (benchmarks).
    void buildAll();

    // The nodes built now, in display order.
    QList<CommentThreadNode *> builtNodes() const;
    CommentThreadNode *node(qint64 commentId) const { return m_nodes.value(commentId); }
    // Where the comment's row stands (or will stand) in the list's content; empty when not listed.
    QRect rowRect(qint64 commentId) const;
    QWidget *content() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The comment at the top of the view and how far into its row the view starts.
    struct Anchor
    {
        qint64 id = 0;
        int offset = 0;
        bool atTop = true;
    };

    int rowWidth() const;
    int rowAt(int y) const;
    int rowTop(int row) const;
    int contentHeight() const;
    int estimate(const Comment &comment) const;
    int measure(CommentThreadNode *node) const;
    void resetHeights();
    void recomputeTops();
    Anchor anchor() const;
    void restore(const Anchor &anchor);
    void updateWindow(const Anchor &anchor);
    void remeasureBuilt(const Anchor &anchor);
    void placeNode(CommentThreadNode *node, int row);
    bool isPinned(const CommentThreadNode *node) const;

    NodeFactory m_factory;
    QWidget *m_content;
    QWidget *m_spinner;
    QWidget *m_tabAnchor;
    QList<Comment> m_comments;
    QHash<qint64, int> m_index;
    std::vector<int> m_heights;
    // m_tops[i]: where row i starts below the top margin; m_tops[n]: the rows with their gaps.
    std::vector<int> m_tops;
    // Heights of rows that were built, at m_measuredWidth.
    QHash<qint64, int> m_measured;
    int m_measuredWidth = -1;
    // What a row has beside its text lines, learnt from the first row measured.
    mutable int m_chrome = -1;
    int m_charWidth = 7;
    int m_lineStep = 18;
    QHash<qint64, CommentThreadNode *> m_nodes;
    bool m_loadingMore = false;
    bool m_buildAll = false;
    bool m_busy = false;
    bool m_restoring = false;
    bool m_windowMoved = false;
};

} // namespace navro::community
