#pragma once

#include "app/community/comment.h"

#include <QList>

namespace navro::community {

// The top-level comments of a thread in display order. No id is ever shown twice: every insert
// and append skips the ids already present (a poll that raced a send, page boundaries that moved
// when comments were added at the top). Temporary comments (negative ids) stand for a send in
// flight until the stored comment replaces them.
class CommentList
{
public:
    const QList<Comment> &comments() const { return m_comments; }
    int size() const { return int(m_comments.size()); }
    bool isEmpty() const { return m_comments.isEmpty(); }
    bool contains(qint64 id) const;
    QList<qint64> ids() const;

    // A full load: the page replaces everything (repeated ids in the page kept once).
    void replaceAll(const QList<Comment> &page);
    // The poll: the page's comments not yet shown go to the top, in the page's order. A fetched
    // comment that is the stored form of a temporary one (same author and text) takes the
    // temporary one's place. Returns how many were added.
    int mergeAtTop(const QList<Comment> &page);
    // The next page: its comments not yet shown go to the end. Returns how many were added.
    int append(const QList<Comment> &page);
    // One comment at the top, unless its id is already shown. Returns whether it was added.
    bool insertAtTop(const Comment &comment);
    // Removes every comment with the id. Returns whether one was removed.
    bool remove(qint64 id);
    // Replaces the comment with the same id (for example after a vote); false when not shown.
    bool replace(const Comment &comment);

private:
    QList<Comment> m_comments;
};

} // namespace navro::community
