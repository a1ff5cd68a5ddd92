// The comment calls and the thread's flow against the local stand-in over real HTTPS: the nested
// error texts, who may change what, votes, and a poll racing a send.

#include "app/community/comment.h"
#include "app/community/comment_api.h"
#include "app/community/comment_section_controller.h"
#include "app/core/records/message_error.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace navro;
using navro::community::Comment;
using navro::community::CommentApi;
using navro::community::CommentSectionController;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

// Drives a task to its end, allowing it 30 seconds, and hands back the outcome. A failure is kept
// in the outcome's error, so a test can check a refused call as easily as one that worked.
template<typename T> navro::test::TaskOutcome<T> run(QCoro::Task<T> task)
{
    return navro::test::runTask(std::move(task), std::chrono::seconds(30));
}

// Rethrows the stored exception to read its text through errorText. A call that unexpectedly
// worked gives "<no failure>", so the comparison that follows fails with a readable value.
template<typename T> QString failureText(navro::test::TaskOutcome<T> &outcome)
{
    if (!outcome.error)
        return QStringLiteral("<no failure>");
    try {
        std::rethrow_exception(outcome.error);
    } catch (const std::exception &e) {
        return errorText(e);
    }
    // Not reached, since rethrow_exception does not return; it gives the function a value on its
    // last path.
    return {};
}

// The faults and answers below spell 121 out in their paths, so a change here has to be made there
// too.
constexpr qint64 post = 121; // comment 1 (bob's) and 2 (carol's) are on it

} // namespace

class TestCommentService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { standIn(); }
    // QtTest runs this before each test function and each data row. The rows of
    // onlyTheAuthorChanges rely on it: the first deletes comment 1, and the next ones expect to
    // find it again.
    void init() { standIn().reset(); }

    void nestedErrorTexts();
    void onlyTheAuthorChanges_data();
    void onlyTheAuthorChanges();
    void addListReplyAndVote();
    void pollRacingASendShowsTheCommentOnce();
    void failedSendRestoresTheText();
};

void TestCommentService::nestedErrorTexts()
{
    standIn().setFault(
        QStringLiteral("/api/community/posts/121/comments"), QStringLiteral("status=500"));
    auto list = run(CommentApi::listComments(post, 30));
    // Each layer wraps the one below and adds its own prefix, so the status text ends up
    // innermost, behind "Network error".
    QCOMPARE(failureText(list),
        QStringLiteral("Exception: Network error: Exception: HTTP 500: Internal Server Error"));

    // A body that is not a success envelope reads as an empty first page.
    standIn().setAnswer(QStringLiteral("/api/community/posts/121/comments"), 200,
        QJsonObject {{QStringLiteral("success"), false}});
    auto empty = run(CommentApi::listComments(post, 30, 1));
    QVERIFY(empty.ok());
    // The whole object is compared, so an extra key would fail as well. The limit is the 30 asked
    // for, and an empty thread still counts one page.
    QCOMPARE(empty.value->value(QLatin1String("pagination")).toObject(),
        (QJsonObject {{QStringLiteral("page"), 1}, {QStringLiteral("limit"), 30},
            {QStringLiteral("total"), 0}, {QStringLiteral("totalPages"), 1}}));

    // A vote refused for want of a token keeps its own prefix.
    auto vote = run(CommentApi::voteComment(1, QStringLiteral("like"), QString()));
    QCOMPARE(failureText(vote),
        QStringLiteral("Exception: Failed to react: Exception: Authentication required"));

    auto add = run(CommentApi::addComment(QString(), std::nullopt, post, QStringLiteral("t")));
    QCOMPARE(failureText(add),
        QStringLiteral("Exception: Network error: Exception: Invalid request data: comment "
                       "content cannot be empty"));
}

void TestCommentService::onlyTheAuthorChanges_data()
{
    QTest::addColumn<qint64>("user"); // 0 = no token
    QTest::addColumn<qint64>("comment");
    QTest::addColumn<QString>("editFailure"); // empty = allowed
    // The value deleteComment is expected to return; a refused deletion gives false.
    QTest::addColumn<bool>("deleted");

    QTest::newRow("author") << qint64(StandInService::Bob) << qint64(1) << QString() << true;
    QTest::newRow("someone else") << qint64(StandInService::Carol) << qint64(1)
                                  << "Exception: Network error: Exception: HTTP 403: Forbidden"
                                  << false;
    QTest::newRow("signed out") << qint64(0) << qint64(1)
                                << "Exception: Network error: Exception: HTTP 401: Unauthorized"
                                << false;
    // Bob is signed in here, so the refusal comes from the unknown id and not from a missing
    // token.
    QTest::newRow("missing comment")
        << qint64(StandInService::Bob) << qint64(99999)
        << "Exception: Network error: Exception: HTTP 404: Not Found" << false;
}

// Runs the edit before the deletion, because the author's edit would otherwise aim at a comment
// already gone. The two calls report a refusal differently: the edit fails with an error, while
// the deletion succeeds and returns false.
void TestCommentService::onlyTheAuthorChanges()
{
    QFETCH(qint64, user);
    QFETCH(qint64, comment);
    QFETCH(QString, editFailure);
    QFETCH(bool, deleted);
    const QString token = user ? standIn().issueToken(user) : QString();

    auto edit = run(CommentApi::editComment(comment, QStringLiteral("Changed words"), token));
    if (editFailure.isEmpty()) {
        QVERIFY(edit.ok());
        QCOMPARE(Comment::fromJson(*edit.value).comment, QStringLiteral("Changed words"));
    } else {
        QCOMPARE(failureText(edit), editFailure);
    }
    auto removal = run(CommentApi::deleteComment(comment, token));
    QVERIFY(removal.ok());
    QCOMPARE(*removal.value, deleted);

    // What the thread holds afterwards agrees.
    auto page = run(CommentApi::listComments(post, 30));
    QVERIFY(page.ok());
    bool present = false;
    for (const QJsonValue &value : page.value->value(QLatin1String("comments")).toArray())
        present = present || Comment::fromJson(value.toObject()).id == comment;
    // Comment 1 should remain unless its deletion was allowed: gone for Bob, present for Carol and
    // for the signed-out caller. Id 99999 is absent in any case.
    QCOMPARE(present, comment == 1 && !deleted);
}

void TestCommentService::addListReplyAndVote()
{
    const QString bob = standIn().issueToken(StandInService::Bob);
    // No parent id makes this a top-level comment; the reply further down passes stored.id
    // instead.
    auto added
        = run(CommentApi::addComment(QStringLiteral("A fresh thought"), std::nullopt, post, bob));
    QVERIFY(added.ok());
    const Comment stored
        = Comment::fromJson(added.value->value(QLatin1String("comment")).toObject());
    QVERIFY(stored.id > 0);
    QCOMPARE(stored.userId, StandInService::Bob);
    QVERIFY(stored.edit);

    auto reply = run(CommentApi::addComment(QStringLiteral("A reply to it"), stored.id, post, bob));
    QVERIFY(reply.ok());
    auto replies = run(CommentApi::listCommentReplies(stored.id));
    QVERIFY(replies.ok());
    QCOMPARE(replies.value->size(), 1);
    QCOMPARE(Comment::fromJson(replies.value->first()).parentId, std::optional<qint64>(stored.id));

    auto page = run(CommentApi::listComments(post, 30, 1, bob));
    QVERIFY(page.ok());
    const Comment first = Comment::fromJson(
        page.value->value(QLatin1String("comments")).toArray().first().toObject());
    // The reply was stored later, yet the page still starts with its parent: new top-level
    // comments come first, and a reply shows there through replyCount.
    QCOMPARE(first.id, stored.id);
    QCOMPARE(first.replyCount, 1);

    const QString carol = standIn().issueToken(StandInService::Carol);
    auto up = run(CommentApi::voteComment(stored.id, QStringLiteral("like"), carol));
    QVERIFY(up.ok());
    QCOMPARE(up.value->value(QLatin1String("like_count")).toInt(), 1);
    QCOMPARE(up.value->value(QLatin1String("user_reaction")).toString(), QStringLiteral("like"));
    // The same vote a second time takes it back: the count goes from 1 to 0 and the reaction
    // becomes null, not an empty string.
    auto again = run(CommentApi::voteComment(stored.id, QStringLiteral("like"), carol));
    QVERIFY(again.ok());
    QCOMPARE(again.value->value(QLatin1String("like_count")).toInt(), 0);
    QVERIFY(again.value->value(QLatin1String("user_reaction")).isNull());
}

// Follows one comment through three states: shown at once under a negative id, replaced by the
// copy a poll brings, then confirmed by the late answer to the send. The list must stay at one
// extra entry throughout.
void TestCommentService::pollRacingASendShowsTheCommentOnce()
{
    const QString bob = standIn().issueToken(StandInService::Bob);
    // Ids are never reused: the next stored comment gets the id after this probe's.
    auto probe = run(CommentApi::addComment(QStringLiteral("probe text"), std::nullopt, post, bob));
    QVERIFY(probe.ok());
    const qint64 probeId = probe.value->value(QLatin1String("comment"))
                               .toObject()
                               .value(QLatin1String("id"))
                               .toInteger();
    // A failed call and a refused deletion both read as false here. The probe has to be gone
    // before the controller loads the thread.
    QVERIFY(run(CommentApi::deleteComment(probeId, bob)).value.value_or(false));
    const qint64 nextId = probeId + 1;

    CommentSectionController controller(post, [bob] {
        CommentSectionController::Viewer viewer;
        viewer.token = bob;
        viewer.userId = StandInService::Bob;
        viewer.username = QStringLiteral("bob");
        return viewer;
    });
    QVERIFY(run(controller.load()).ok());
    const int before = controller.list().size();

    // The send is answered late; meanwhile a poll already sees the stored comment.
    standIn().setFault(QStringLiteral("/api/community/posts/121/comments"),
        QStringLiteral("delay=1500"), 1, QStringLiteral("POST"));
    // The outer spaces are there to be trimmed: the text expected at the end, and the one put into
    // the polled page, is "Racing the poll".
    controller.setComposerText(QStringLiteral("  Racing the poll  "));
    // The task is kept, not awaited, so the checks below see the controller while the answer is
    // still outstanding. It is awaited after the poll.
    auto sending = controller.send();
    QVERIFY(controller.isSending());
    QVERIFY(controller.list().comments().first().id < 0); // shown at once
    QCOMPARE(controller.composerText(), QString());

    // A real listing serves as the base, so the poll's answer differs from it just by the comment
    // put in front. The delay is limited to POST and does not hold this request up.
    auto current = run(CommentApi::listComments(post, 30, 1, bob));
    QVERIFY(current.ok());
    QJsonObject data = *current.value;
    QJsonArray page = data.value(QLatin1String("comments")).toArray();
    // Carries the id the send is expected to receive, with the same author and trimmed text as the
    // pending entry.
    page.prepend(QJsonObject {{QStringLiteral("id"), nextId}, {QStringLiteral("post_id"), post},
        {QStringLiteral("user_id"), StandInService::Bob},
        {QStringLiteral("comment"), QStringLiteral("Racing the poll")},
        {QStringLiteral("author"),
            QJsonObject {{QStringLiteral("username"), QStringLiteral("bob")}}}});
    data.insert(QStringLiteral("comments"), page);
    standIn().setAnswer(QStringLiteral("/api/community/posts/121/comments"), 200,
        QJsonObject {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}}, 1,
        QStringLiteral("GET"));
    QVERIFY(run(controller.poll()).ok());
    // One more than before, not two: the polled copy has taken the place of the entry with the
    // negative id.
    QCOMPARE(controller.list().size(), before + 1);
    QCOMPARE(controller.list().comments().first().id, nextId);

    // The send's answer now brings a comment the list already holds, and must not add it again.
    QVERIFY(run(std::move(sending)).ok());
    QVERIFY(!controller.isSending());
    const QList<Comment> &shown = controller.list().comments();
    QCOMPARE(shown.size(), before + 1);
    QCOMPARE(shown.first().id, nextId);
    QCOMPARE(shown.first().comment, QStringLiteral("Racing the poll"));
    QVERIFY(run(controller.poll()).ok());
    QCOMPARE(controller.list().size(), before + 1);
}

void TestCommentService::failedSendRestoresTheText()
{
    const QString bob = standIn().issueToken(StandInService::Bob);
    CommentSectionController controller(post, [bob] {
        CommentSectionController::Viewer viewer;
        viewer.token = bob;
        viewer.userId = StandInService::Bob;
        return viewer;
    });
    QVERIFY(run(controller.load()).ok());
    // Ids are kept rather than a count, so a leftover pending entry or a changed order would show
    // too.
    const QList<qint64> before = controller.list().ids();
    QSignalSpy toasts(&controller, &CommentSectionController::toastRequested);

    // Four characters with the space and three without, so below the minimum of 5 either way. The
    // send still completes without an error; the refusal is reported as a toast, whose argument 1
    // is the message.
    controller.setComposerText(QStringLiteral("abc "));
    QVERIFY(run(controller.send()).ok());
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.last().at(1).toString(),
        QStringLiteral("Comment must be at least 5 characters long"));

    standIn().setFault(QStringLiteral("/api/community/posts/121/comments"),
        QStringLiteral("status=500"), 1, QStringLiteral("POST"));
    controller.setComposerText(QStringLiteral("Long enough to send"));
    QVERIFY(run(controller.send()).ok());
    // The first send emptied the composer at once; after a failure the text has to be back so the
    // user can try again.
    QCOMPARE(controller.composerText(), QStringLiteral("Long enough to send"));
    QCOMPARE(controller.list().ids(), before);
    // The innermost text is "server_error" here, whereas listing comments under the same status
    // reports the HTTP 500 line.
    QCOMPARE(toasts.last().at(1).toString(),
        QStringLiteral("Failed to send: Exception: Network error: Exception: server_error"));
}

// Provides a QCoreApplication, whose event loop the tasks and timers need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestCommentService)
#include "test_comment_service.moc"
