/*
 * Keeps comments in display order with no id twice. Loading starts with replaceAll(), older pages
 * go through append() and newer ones through mergeAtTop(); each of them skips ids already held. A
 * negative id marks a comment shown before its stored form is known, which mergeAtTop() later
 * swaps out.
 */
#include "app/community/comment_list.h"

#include <QSet>

namespace navro::community {

bool CommentList::contains(qint64 id) const
{
    for (const Comment &c : m_comments)
        if (c.id == id)
            return true;
    return false;
}

QList<qint64> CommentList::ids() const
{
    QList<qint64> result;
    result.reserve(m_comments.size());
    for (const Comment &c : m_comments)
        result.append(c.id);
    return result;
}

void CommentList::replaceAll(const QList<Comment> &page)
{
    QSet<qint64> ids;
    ids.reserve(page.size());
    for (const Comment &c : page)
        ids.insert(c.id);
    if (ids.size() == page.size()) {
        // No id twice: the page is the list as it is (shared, not copied comment by comment).
        m_comments = page;
        return;
    }
    // A repeated id sends the page through append(), which keeps the first of each: ids 5, 4, 5
    // become 5, 4.
    m_comments.clear();
    append(page);
}

// Puts the unknown comments of the page in front, in page order. With -1 (user 7, "hi"), 12, 11
// held and a page of 13 (user 7, "hi"), 12, the result is 13, 12, 11. It returns 1 although the
// length stays 3, since the count includes comments that replaced a temporary one.
int CommentList::mergeAtTop(const QList<Comment> &page)
{
    QSet<qint64> shown;
    for (const Comment &c : m_comments)
        shown.insert(c.id);
    QList<Comment> fresh;
    for (const Comment &c : page) {
        if (shown.contains(c.id))
            continue;
        shown.insert(c.id);
        fresh.append(c);
        // The stored form of a comment still shown under its temporary id replaces it.
        for (qsizetype i = 0; i < m_comments.size(); ++i) {
            const Comment &temporary = m_comments.at(i);
            if (temporary.id < 0 && temporary.userId == c.userId
                && temporary.comment == c.comment) {
                m_comments.removeAt(i);
                // One stored comment clears one temporary at most, so the same text sent twice
                // needs two stored forms. The reference is also invalid after removeAt().
                break;
            }
        }
    }
    m_comments = fresh + m_comments;
    return int(fresh.size());
}

// Pages can overlap when the list shifts between requests: with 5, 4 held, a page of 4, 3 adds
// only 3 and returns 1.
int CommentList::append(const QList<Comment> &page)
{
    QSet<qint64> shown;
    shown.reserve(m_comments.size() + page.size());
    for (const Comment &c : m_comments)
        shown.insert(c.id);
    m_comments.reserve(m_comments.size() + page.size());
    int added = 0;
    for (const Comment &c : page) {
        if (shown.contains(c.id))
            continue;
        shown.insert(c.id);
        m_comments.append(c);
        ++added;
    }
    return added;
}

bool CommentList::insertAtTop(const Comment &comment)
{
    if (contains(comment.id))
        return false;
    m_comments.prepend(comment);
    return true;
}

bool CommentList::remove(qint64 id)
{
    return m_comments.removeIf([id](const Comment &c) { return c.id == id; }) > 0;
}

// Matches by id and keeps the position, so it cannot turn a temporary comment into its stored
// form. The non-const loop detaches a list shared by replaceAll(), leaving the caller's page
// unchanged.
bool CommentList::replace(const Comment &comment)
{
    for (Comment &c : m_comments) {
        if (c.id == comment.id) {
            c = comment;
            return true;
        }
    }
    return false;
}

} // namespace navro::community
