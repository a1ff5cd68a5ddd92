// The post page, its comment thread and the post dialogs against the local stand-in, in a real
// window: what the page shows, its options and results, replies opening in a thread, and the
// dialogs with a picked image. Screenshots go to $NAVRO_TEST_OUTPUT/community/.

#include "app/community/comment_item.h"
#include "app/community/comment_section.h"
#include "app/community/comment_thread_node.h"
#include "app/community/discussion_links.h"
#include "app/community/feed_post_card.h"
#include "app/community/post_api.h"
#include "app/community/post_detail_cache.h"
#include "app/community/post_detail_view.h"
#include "app/community/post_dialog.h"
#include "app/community/post_edit_form.h"
#include "app/community/post_form_field.h"
#include "app/community/post_image_picker.h"
#include "app/community/replies_toggle.h"
#include "app/community/report_post_dialog.h"
#include "app/community/send_button.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/records/message_error.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/toast_service.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/community/community_test_support.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/run_task.h"
#include "tests/support/test_waits.h"
#include "tests/support/ui_waits.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtEndian>
#include <memory>
#include <zlib.h>

using namespace navro;
using namespace navro::community;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

// The fault paths and the follow button's object name spell this id out as 121, so a change here
// has to be made in those strings too.
constexpr qint64 alicesPost = 121; // by alice; comment 1 (bob) has reply 5

// A session signed in as a seeded user, restored from its stored token like the application's.
struct Session
{
    // Declared before the session because the token store is given a pointer to it: members are
    // destroyed in reverse order, so the session is gone before its storage.
    platform::MemorySecureStorage storage;
    std::unique_ptr<AuthSession> session;

    explicit Session(qint64 userId)
    {
        // A user id of 0 leaves the storage empty and so gives a guest session. For a seeded user
        // the token must be stored before the session is constructed, as nothing here asks for a
        // restore afterwards.
        if (userId > 0)
            storage.setEntry(TokenStore::tokenKey,
                QString::fromUtf8(QJsonDocument(standIn().issueSession(userId)).toJson()));
        session = std::make_unique<AuthSession>(TokenStore(&storage));
        // Restoring finishes through the event loop, so the constructor waits up to 15 seconds for
        // it. A guest is ready once restoring has ended; a signed-in session must also carry the
        // user with the expected id, not just a token.
        QTRY_VERIFY_WITH_TIMEOUT(!session->isRestoring()
                && (userId == 0
                    || (session->isAuthenticated() && session->state().user
                        && session->state().user->id == userId)),
            15000);
    }
};

// Builds the post a list would hand to the page before the service has answered. Its title is also
// the marker waitLoaded() looks for, so the two strings have to stay equal.
CommunityPost openerCopy(qint64 id)
{
    CommunityPost post;
    post.id = id;
    post.userId = StandInService::Alice;
    post.title = QStringLiteral("Opener's copy");
    post.description = QStringLiteral("Shown until the service answers");
    post.username = QStringLiteral("alice");
    post.created = QDateTime::currentDateTime();
    return post;
}

// A window with a navigator; the post page is pushed on it like the feed does. The push's
// continuation writes into the fixture, so the fixture lasts until the push has completed:
// closing it removes the navigator (which completes its pending pushes from the event loop) and
// waits for that.
struct Page
{
    QWidget window;
    // A child of the window, but the destructor deletes it explicitly and first, so that its
    // pending pushes complete while the members below still exist.
    ui::Navigator *navigator;
    // Three states matter to the tests: empty while the page is open, an invalid QVariant after a
    // plain close, and the text "deleted" after the post was deleted.
    std::optional<QVariant> result;
    // Guarded, because the page is destroyed along with its route while the fixture may still be
    // in use; it then reads as null.
    QPointer<PostDetailView> view;
    bool pushEnded = false;

    // The push's continuation and the route's builder hold this object's address, so a copy would
    // leave them writing into the original.
    Page(const Page &) = delete;
    Page &operator=(const Page &) = delete;
    ~Page()
    {
        delete navigator;
        // Aborting is deliberate: returning from here without the continuation having run would
        // let it write into a destroyed fixture later, in some other test.
        if (!QTest::qWaitFor([this] { return pushEnded; }, 5000))
            qFatal("the post page's push never completed");
    }

    Page(const CommunityPost &post, AuthSession *session, platform::SecureStorage *storage)
    {
        window.resize(1500, 900);
        // A blank route goes on first, so the post page sits at depth 2 and leaving it brings the
        // depth back to 1.
        navigator = new ui::Navigator(&window);
        navigator->resize(window.size());
        (void)navigator->push(
            new ui::Route([](QWidget *parent) { return new QWidget(parent); }), false);
        window.show();
        // The builder keeps its own copies of the constructor's arguments, since post usually
        // refers to a temporary of the caller. The view is stored in the fixture through this.
        auto *route = new ui::Route([&, post, session, storage](QWidget *parent) {
            view = new PostDetailView(post, session, PostApi(storage), parent);
            return view.data();
        });
        // Runs when the page has left the navigator, with the value it was closed with. The
        // destructor waits on pushEnded rather than on result, so both are set in the same step.
        navigator->push(route, false).then([this](const QVariant &value) {
            result = value;
            pushEnded = true;
        });
    }
};

// Waits until the post and its comments have both arrived. The title check is needed as well as
// the busy flags, because a page that still shows the opener's copy may also be idle. The pointer
// is taken once at the call, so the view must stay alive throughout the wait.
bool waitLoaded(PostDetailView *view)
{
    return QTest::qWaitFor(
        [view] {
            return view && !view->isBusy() && !view->commentSection()->controller().isLoading()
                && view->post().title != QLatin1String("Opener's copy");
        },
        15000);
}

// Writes a colour gradient instead of a flat fill, so the picture is recognisable in screenshots.
// At width 2400 red runs from 40 to 219, as 2399 * 180 / 2400 is 179. The name is fixed, so a
// second call with the same directory replaces the first picture.
QString makePicture(const QTemporaryDir &dir, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 1)
            image.setPixel(x, y, qRgb(40 + x * 180 / width, 60, 120 + y * 120 / height));
    const QString path = dir.filePath(QStringLiteral("picked.png"));
    image.save(path);
    return path;
}

// A real PNG of width x height grey pixels, written row by row (its 400 MB of pixels for a 20000
// x 20000 picture never sit in memory; the file is small).
bool writeLargePng(const QString &path, int width, int height)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Writes one PNG chunk: length, type, data, checksum, with both numbers big-endian. The length
    // counts the data alone, while the CRC covers the type and the data but not the length, which
    // is why it is computed in two steps.
    const auto chunk = [&file](const QByteArray &type, const QByteArray &data) {
        QByteArray head(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), head.data());
        file.write(head);
        file.write(type);
        file.write(data);
        uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type.constData()), uInt(type.size()));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
        QByteArray tail(4, '\0');
        qToBigEndian<quint32>(quint32(crc), tail.data());
        file.write(tail);
    };
    file.write("\x89PNG\r\n\x1a\n", 8);
    // The image header is 13 bytes: width and height of four bytes each, then five single bytes.
    // The last three stay zero, which selects the standard compression and filter methods and no
    // interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 0; // grey
    chunk("IHDR", header);
    z_stream stream {};
    // PNG needs the zlib wrapper around the deflate data, which the positive window size of 15
    // selects. Run-length matching at level 1 is quick and compresses well here, since the rows
    // consist almost wholly of one repeated byte.
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 9, Z_RLE) != Z_OK)
        return false;
    // Each row of image data starts with a filter byte, so it is one byte longer than the picture
    // is wide. The same buffer is fed in for each row.
    QByteArray row(width + 1, char(0x40));
    row[0] = 0; // no filter
    QByteArray compressed;
    char out[65536];
    // Runs one pass more than there are rows: the last pass brings no input and finishes the
    // stream. For 20000 x 20000 that is 20000 passes of 20001 bytes, about 400 MB through a single
    // row buffer, and one closing pass.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = reinterpret_cast<Bytef *>(last ? nullptr : row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        // A completely filled output buffer means deflate may hold more, so it is called again
        // until some room is left over. Stopping after one call could drop compressed bytes and,
        // on the last pass, the end of the stream.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    // All image data goes into a single chunk, so the compressed bytes are collected first: the
    // chunk's length precedes its data in the file.
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return true;
}

} // namespace

class TestPostView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Made once for the whole run, before the first test that opens a window.
        m_fixture = std::make_unique<test::ScreenFixture>();
        ui::ToastService::resetForTests();
    }
    void init()
    {
        // Runs before each test and each data row. The tests delete, rename and create posts, and
        // the detail cache is static, so without both resets one test's changes would show up in
        // the next.
        standIn().reset();
        PostDetailCache::clear();
    }

    void postWithThreadAndReplies();
    void backKeysLeaveThePageButNotAComment();
    void reactionBarOutlivesTheFetchedCopy();
    void ownPostOptionsAndDeletion();
    void cacheSkipsTheSecondFetchAndFollowsTheUser();
    void createDialogWithImage();
    void editDialogSavedAfterClosing();
    void hugePictureIsScaledNotSentRaw();
    void editFormValidation_data();
    void editFormValidation();
    void editFormUploadsThePickedFile();
    void confirmationsAreOverlayDialogs_data();
    void confirmationsAreOverlayDialogs();
    void fieldOutlineAndCaret_data();
    void fieldOutlineAndCaret();
    void sendButtonLookFades();
    void repliesFetchedWhenTheThreadOpensOnly();
    void hugePictureIsRefusedByItsHeader();
    void pickingDecodesOffTheWindowsThread();
    void dialogsFitTheWindow_data();
    void dialogsFitTheWindow();

private:
    // A member instead of a local so that it spans all tests; it is released with the test object,
    // before the application object that QTEST_MAIN created earlier.
    std::unique_ptr<test::ScreenFixture> m_fixture;
};

// One continuous scenario on the same page: load, open a thread, draft a reply, send it, close.
// Later steps rely on the state left by earlier ones, such as the single reply that becomes two.
void TestPostView::postWithThreadAndReplies()
{
    // The session is declared before the page here and in the other tests, so the page, which
    // holds raw pointers to the session and its storage, is destroyed first.
    Session bob(StandInService::Bob);
    Page page(openerCopy(alicesPost), bob.session.get(), &bob.storage);
    QVERIFY(page.view);
    QVERIFY(waitLoaded(page.view));
    QCOMPARE(page.view->post().title, QStringLiteral("Discussion 1: Golden Garden"));
    // Bob is not the author, so reporting is the one entry he gets, and the post can be followed.
    // ownPostOptionsAndDeletion() checks the author's side.
    QCOMPARE(page.view->optionTexts(), QStringList {QStringLiteral("Report Post")});
    QVERIFY(page.view->followButton());
    QCOMPARE(page.view->followButton()->objectName(), QStringLiteral("post-follow-121"));

    CommentSection *section = page.view->commentSection();
    QVERIFY(section->controller().list().size() > 0);
    CommentThreadNode *thread = section->node(1);
    QVERIFY(thread);
    QVERIFY(thread->item()->repliesToggle());
    QCOMPARE(thread->item()->repliesToggle()->text(), QStringLiteral("View 1 reply"));
    // Bob wrote comment 1: his menu offers both entries; carol's comment 2 has none for him.
    QCOMPARE(thread->item()->menuEntries(),
        (QStringList {QStringLiteral("Edit"), QStringLiteral("Delete")}));
    QCOMPARE(section->node(2)->item()->menuEntries(), QStringList());

    thread->toggleReplies();
    // Opening a thread starts a request, so the reply appears some time later and has to be waited
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(thread->replyItems().size() == 1, 10000);
    QCOMPARE(thread->item()->repliesToggle()->text(), QStringLiteral("Hide replies"));
    QVERIFY(section->controller().expandedThreadIds().contains(1));

    // Replying to the reply names its author and sends the reply's id as the parent.
    section->controller().startReply(thread->replies().first(), 1);
    QVERIFY(section->composerField()->toPlainText().startsWith(QLatin1Char('@')));
    QCOMPARE(section->hintText(), QStringLiteral("Write a reply..."));
    QCOMPARE(section->bannerTitle(), QStringLiteral("Replying to Comment"));
    QTRY_VERIFY(test::tweensAtRest(&page.window)); // the replies arrow has turned
    test::runPendingEvents();
    QVERIFY(test::ScreenFixture::screenshot(
        &page.window, QStringLiteral("community"), QStringLiteral("post_with_thread")));
    // The composer lies along the window's lower edge: toasts keep above it.
    const QWidget *composer = section->findChild<QWidget *>(QStringLiteral("composer"));
    QVERIFY(composer);
    // The clearance is measured from the window's bottom edge up to the composer's top. In this
    // 900 pixel high window, a composer starting at 820 would have to give 80.
    QCOMPARE(ui::ToastService::bottomClearance(),
        page.window.height() - composer->mapTo(&page.window, QPoint(0, 0)).y());

    // Appends to the draft instead of replacing it, keeping the mention that starting the reply
    // put there. The markup in the text is for the plain text check below.
    section->composerField()->setPlainText(
        section->composerField()->toPlainText() + QStringLiteral("agreed, plain <b>text</b>"));
    section->sendButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isSending(), 10000);
    // The thread shows the new reply once the list reloads.
    QTRY_VERIFY_WITH_TIMEOUT(section->node(1) && section->node(1)->replyItems().size() == 2, 10000);
    // The node is looked up again through the section instead of using the earlier pointer, so the
    // check holds even if the reload has built a new node.
    QCOMPARE(section->node(1)->shownReplyCount(), 2);
    const auto texts = section->node(1)->replyItems().last()->findChildren<QLabel *>(
        QStringLiteral("commentText"));
    QCOMPARE(texts.size(), 1);
    // With plain text the tags typed above appear as typed; automatic detection could have turned
    // them into bold text.
    QCOMPARE(texts.first()->textFormat(), Qt::PlainText);

    // Closing through the thread's close control completes the page without a result.
    section->findChild<QWidget *>(QStringLiteral("closeComments"))->setFocus();
    page.view->closeView();
    QTRY_VERIFY_WITH_TIMEOUT(page.result.has_value(), 5000);
    // The completion carries an invalid value, which sets a plain close apart from the "deleted"
    // result.
    QVERIFY(!page.result->isValid());
}

// Escape or Alt+Left leaves the post page as its back button does; Escape typed in the comment
// field leaves the comment (and the page) alone.
void TestPostView::backKeysLeaveThePageButNotAComment()
{
    // The window must be active before the keys are sent, as otherwise the comment field may not
    // get the focus. The page is then tried twice with the same key, once from inside the field
    // and once from outside it.
    Session bob(StandInService::Bob);
    Page page(openerCopy(alicesPost), bob.session.get(), &bob.storage);
    QVERIFY(waitLoaded(page.view));
    QApplication::setActiveWindow(&page.window);
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    QPlainTextEdit *field = page.view->commentSection()->composerField();
    field->setFocus();
    field->setPlainText(QStringLiteral("half a thought"));
    QTest::keyClick(field, Qt::Key_Escape);
    // That nothing happens cannot be polled for, so a short fixed wait gives the event loop the
    // chance to close the page if the key had reached it.
    QTest::qWait(50);
    QCOMPARE(page.navigator->depth(), 2);
    QCOMPARE(field->toPlainText(), QStringLiteral("half a thought"));
    // Takes the focus out of the comment field, so the same key now counts for the page.
    page.view->setFocus();
    QTest::keyClick(page.view, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(page.result.has_value(), 5000);
    QCOMPARE(page.navigator->depth(), 1);
}

// The page's reaction bar is made once for the post and viewer: the fetched copy that replaces the
// opener's does not make another (which would send its read again and drop a running tap); another
// signed-in viewer does.
void TestPostView::reactionBarOutlivesTheFetchedCopy()
{
    // A reference to links shared by the whole program, so the replaced builder has to be put back
    // however the test ends; the scope guard does this on a failed check too.
    DiscussionLinks &links = discussionLinks();
    const auto original = links.reactionBar;
    const auto restore = qScopeGuard([&links, original] { links.reactionBar = original; });
    // Declared before the page so that it outlives it, because the builder below writes into this
    // list by reference. Guarded pointers show when the page has deleted a bar.
    QList<QPointer<QWidget>> made;
    links.reactionBar = [&made](const ReactionBarSeed &, QWidget *parent) -> QWidget * {
        made << new QWidget(parent);
        return made.last().data();
    };
    Session bob(StandInService::Bob);
    Page page(openerCopy(alicesPost), bob.session.get(), &bob.storage);
    QVERIFY(waitLoaded(page.view));
    // By now the fetched post has replaced the opener's copy, so a count of one shows that the bar
    // was kept through that change.
    QCOMPARE(made.size(), 1);
    QVERIFY(made.first());
    QVERIFY(page.view->isAncestorOf(made.first()));
    QTRY_VERIFY(made.first()->isVisibleTo(page.view));
    // Signing out changes the viewer. The page must then build a second bar and delete the first,
    // which its guarded pointer reports as null.
    bob.session->setState(AuthState::signedOut());
    QTRY_COMPARE(made.size(), 2);
    QVERIFY(!made.first());
}

// The order matters: the refused attempt by another user comes first, while the post still exists,
// and the author's deletion ends the page.
void TestPostView::ownPostOptionsAndDeletion()
{
    Session alice(StandInService::Alice);
    Page page(openerCopy(alicesPost), alice.session.get(), &alice.storage);
    QVERIFY(waitLoaded(page.view));
    QCOMPARE(page.view->optionTexts(),
        (QStringList {QStringLiteral("Edit Post"), QStringLiteral("Delete Post")}));
    QVERIFY(!page.view->followButton());

    // Someone else may not delete it.
    Session carol(StandInService::Carol);
    auto refused = test::runTask(
        PostApi::deleteCommunityPost(alicesPost, carol.session->state().token->accessToken),
        std::chrono::seconds(20));
    // The call goes straight to the service with carol's token, bypassing the page, which offers
    // her no such option. The refusal is thus the service's own, with status 403.
    QVERIFY(!refused.ok());
    try {
        // Rethrows the exception the task ended with. The whole text is compared, including the
        // prefix that appears twice because the error is wrapped on its way up.
        refused.get();
    } catch (const std::exception &e) {
        QCOMPARE(errorText(e),
            QStringLiteral(
                "Exception: Failed to delete post: Exception: Failed to delete post: 403"));
    }

    // Deletes directly, without the question that confirmDelete() asks; that path has its own
    // test.
    QVERIFY(test::runTask(page.view->deletePost(), std::chrono::seconds(20)).ok());
    QTRY_VERIFY_WITH_TIMEOUT(page.result.has_value(), 5000);
    QCOMPARE(page.result->toString(), QStringLiteral("deleted"));
    auto gone = test::runTask(
        PostApi(&alice.storage).getCommunityPost(alicesPost), std::chrono::seconds(20));
    // Reading the post back shows that it is gone from the service and not merely from the page.
    QVERIFY(!gone.ok());
}

void TestPostView::cacheSkipsTheSecondFetchAndFollowsTheUser()
{
    Session bob(StandInService::Bob);
    {
        // The page lives in its own block so that it is destroyed before the second one opens;
        // what remains of the post is the cached copy.
        Page page(openerCopy(alicesPost), bob.session.get(), &bob.storage);
        QVERIFY(waitLoaded(page.view));
    }
    QVERIFY(PostDetailCache::contains(alicesPost));
    // Within 5 minutes the page takes the cached copy: a failing service changes nothing.
    standIn().setFault(QStringLiteral("/api/community/posts/121"), QStringLiteral("status=500"), 0,
        QStringLiteral("GET"));
    {
        Page page(openerCopy(alicesPost), bob.session.get(), &bob.storage);
        QTRY_COMPARE_WITH_TIMEOUT(
            page.view->post().title, QStringLiteral("Discussion 1: Golden Garden"), 5000);
        // A new fetch would have met the fault and left the opener's title in place, so the right
        // title on an idle page has to come from the cache.
        QVERIFY(!page.view->isBusy());
    }
    // The second argument is the time to judge the entry by. It was stored a little before now, so
    // at now plus 300 seconds it is at least five minutes old and no longer counts.
    QVERIFY(!PostDetailCache::read(alicesPost, QDateTime::currentDateTime().addSecs(300)));
    standIn().clearFaults();

    // Another user (or signing out) empties the cache.
    PostDetailCache::clearOnUserChange(*bob.session);
    // Starting to follow the session must not empty the cache by itself; the check after the
    // sign-out would otherwise prove nothing.
    QVERIFY(PostDetailCache::contains(alicesPost));
    test::runTask(bob.session->signOut(), std::chrono::seconds(10));
    QVERIFY(!PostDetailCache::contains(alicesPost));

    // A page open while someone signs in reads the post again: its follow flag and reaction
    // were the guest's.
    Page page(openerCopy(alicesPost), bob.session.get(), &bob.storage);
    QVERIFY(waitLoaded(page.view));
    User user;
    user.id = StandInService::Bob;
    user.username = QStringLiteral("bob");
    // Replaces the session's state directly, as a sign-in would, while the page opened as a guest
    // is still showing.
    bob.session->setState(AuthState::authenticated(
        OAuthToken::fromJson(standIn().issueSession(StandInService::Bob)), user));
    // Checked without returning to the event loop: the page has to start its new read as soon as
    // the state changes.
    QVERIFY(page.view->isBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!page.view->isBusy(), 10000);
    QVERIFY(PostDetailCache::contains(alicesPost));
}

// Covers the dialog from a refused submit through picking and layout to the stored post. The
// picture is wider than 1920 pixels so that it has to be scaled.
void TestPostView::createDialogWithImage()
{
    Session bob(StandInService::Bob);
    QTemporaryDir dir;
    const QString picture = makePicture(dir, 2400, 1350);
    // Replaces the system's file dialog, which a test could not answer. The path is captured by
    // value because the chooser is set statically and can outlast this function.
    PostImagePicker::setChooser([picture](QWidget *) { return picture; });

    QWidget window;
    window.resize(1300, 860);
    window.show();
    int created = 0;
    PostDialog *dialog = PostDialog::open(&window, PostDialog::Mode::create, std::nullopt,
        bob.session.get(), [&created] { ++created; });
    QVERIFY(dialog);
    QCOMPARE(dialog->imageNote(), QStringLiteral("Optional"));
    // Validation only on submit.
    dialog->titleField()->setText(QStringLiteral("  "));
    // The task itself succeeds: a blank title is reported on the field instead of as an exception,
    // and the dialog is left ready for another attempt.
    QVERIFY(test::runTask(dialog->submit()).ok());
    QCOMPARE(dialog->titleField()->errorText(),
        std::optional<QString>(QStringLiteral("This field is required")));
    QVERIFY(!dialog->isSubmitting());

    QVERIFY(test::runTask(dialog->pickImage()).ok());
    QVERIFY(dialog->hasImage());
    // The picked file's own name, not the scaled copy's ("post-image-XXXXXX.jpg").
    QCOMPARE(dialog->imageNote(), QStringLiteral("picked.png"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("imageName"))->text(),
        QStringLiteral("picked.png"));
    QVERIFY(ui::OverlayDialog::enclosing(dialog));
    dialog->titleField()->setText(QStringLiteral("  A new discussion  "));
    dialog->bodyField()->setText(QStringLiteral("Details about it, with a picture."));
    test::runPendingEvents(); // the image area's new layout
    // The dialog is as high as its form (up to its largest size): no scrolling within it and no
    // empty band under the form.
    auto *form = dialog->findChild<QWidget *>(QStringLiteral("postForm"));
    QVERIFY(form);
    // Inside a scroll area the form's parent is the viewport and the viewport's parent is the area
    // itself, hence the two steps up.
    auto *formScroll = qobject_cast<QScrollArea *>(form->parentWidget()->parentWidget());
    QVERIFY(formScroll);
    // A maximum of 0 means that the content fits and there is nothing to scroll. The next check
    // covers the opposite case, a form stretched more than 16 pixels beyond what it asks for.
    QTRY_COMPARE(formScroll->verticalScrollBar()->maximum(), 0);
    QTRY_VERIFY2(form->height() - form->sizeHint().height() <= 16,
        qPrintable(QStringLiteral("%1 vs %2").arg(form->height()).arg(form->sizeHint().height())));
    QVERIFY(ui::OverlayDialog::enclosing(dialog)->cardGeometry().height() <= 720);
    QVERIFY(test::ScreenFixture::screenshot(
        &window, QStringLiteral("community"), QStringLiteral("create_dialog_with_image")));

    // A successful submit closes and deletes the dialog, so from here on it is watched through a
    // guarded pointer.
    QPointer<PostDialog> held(dialog);
    QVERIFY(test::runTask(dialog->submit(), std::chrono::seconds(40)).ok());
    QCOMPARE(created, 1);
    QTRY_VERIFY(!held);

    // The stored post has the trimmed title and a re-encoded picture within 1920 pixels.
    auto posts
        = test::runTask(PostApi(&bob.storage).getCommunityPost(161), std::chrono::seconds(20));
    QVERIFY(posts.ok());
    QCOMPARE(posts.value->title, QStringLiteral("A new discussion"));
    // The picked file was a PNG, so the stored name's ending shows that the re-encoded copy was
    // sent.
    QVERIFY(posts.value->image && posts.value->image->endsWith(QLatin1String(".jpg")));
}

// Follows the image note through its two states, then closes the dialog in the middle of a save.
// The service's copy is read at the start, because the edit mode needs a post to fill its fields
// from.
void TestPostView::editDialogSavedAfterClosing()
{
    Session alice(StandInService::Alice);
    QTemporaryDir dir;
    const QString picture = makePicture(dir, 800, 600);
    PostImagePicker::setChooser([picture](QWidget *) { return picture; });
    auto post = test::runTask(
        PostApi(&alice.storage).getCommunityPost(alicesPost), std::chrono::seconds(20));
    QVERIFY(post.ok());

    QWidget window;
    window.resize(1300, 860);
    window.show();
    int saved = 0;
    PostDialog *dialog = PostDialog::open(
        &window, PostDialog::Mode::edit, *post.value, alice.session.get(), [&saved] { ++saved; });
    QCOMPARE(dialog->imageNote(), QStringLiteral("The current image will be kept"));
    QCOMPARE(dialog->imageButton()->text(), QStringLiteral("Change image"));
    QVERIFY(test::runTask(dialog->pickImage()).ok());
    QCOMPARE(dialog->imageNote(), QStringLiteral("A new image will replace the current one"));
    QCOMPARE(dialog->imageButton()->text(), QStringLiteral("Replace image"));
    // The button itself picks too (the area it sits in is rebuilt after its click has ended).
    QPointer<QPushButton> before(dialog->imageButton());
    QTest::mouseClick(dialog->imageButton(), Qt::LeftButton);
    // The old button turning null is the sign that the area has been rebuilt. Any later use has to
    // ask the dialog for its button again.
    QTRY_VERIFY(!before);
    QCOMPARE(dialog->imageButton()->text(), QStringLiteral("Replace image"));
    QVERIFY(dialog->newImagePicked());
    test::runPendingEvents(); // the image area's new layout
    QVERIFY(test::ScreenFixture::screenshot(
        &window, QStringLiteral("community"), QStringLiteral("edit_dialog_with_image")));

    // The answer comes late; the dialog is closed meanwhile; the opener still hears of the save.
    standIn().setFault(QStringLiteral("/api/community/posts/121"), QStringLiteral("delay=1200"), 1,
        QStringLiteral("POST"));
    dialog->titleField()->setText(QStringLiteral("Renamed discussion"));
    // The task is kept rather than awaited, so the checks that follow see the dialog while its
    // request is still held back by the delay.
    auto submitting = dialog->submit();
    QVERIFY(dialog->isSubmitting());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    dialog->close();
    // After the close above the dialog is no longer touched. The task still runs to its end, and
    // the callback must be called exactly once.
    QVERIFY(test::runTask(std::move(submitting), std::chrono::seconds(40)).ok());
    QCOMPARE(saved, 1);
    auto after = test::runTask(
        PostApi(&alice.storage).getCommunityPost(alicesPost), std::chrono::seconds(20));
    QCOMPARE(after.value->title, QStringLiteral("Renamed discussion"));

    // Someone else's save is refused with the nested text.
    Session bob(StandInService::Bob);
    auto refused = test::runTask(
        PostApi::updateCommunityPost(alicesPost, QStringLiteral("t"), QStringLiteral("d"),
            std::nullopt, bob.session->state().token->accessToken),
        std::chrono::seconds(20));
    try {
        // Rethrows the refusal, so the failure on the next line is reached only if the save went
        // through.
        refused.get();
        QFAIL("saved");
    } catch (const std::exception &e) {
        QCOMPARE(errorText(e),
            QStringLiteral("Exception: Network error: Exception: HTTP 403: Forbidden"));
    }
}

// Compares sizes before and after preparing, using a bitmap because its file size follows directly
// from its dimensions.
void TestPostView::hugePictureIsScaledNotSentRaw()
{
    QTemporaryDir dir;
    // A large photo (about 50 MB as a bitmap file).
    QImage image(5000, 3500, QImage::Format_RGB888);
    image.fill(QColor(30, 90, 160));
    const QString path = dir.filePath(QStringLiteral("huge.bmp"));
    QVERIFY(image.save(path));
    // Three bytes per pixel make 5000 * 3500 * 3 = 52,500,000 bytes, just above the bound. A
    // smaller picture would no longer meet this precondition.
    QVERIFY(QFileInfo(path).size() > 50'000'000);
    const QString scaled = PostImagePicker::prepare(path, PostImagePicker::Limits {});
    QImageReader reader(scaled);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    // The width is what limits this picture: 5000 goes down to 1920, and 3500 * 1920 / 5000 gives
    // 1344, so the proportions are kept.
    QCOMPARE(reader.size(), QSize(1920, 1344));
    QVERIFY(QFileInfo(scaled).size() < 2'000'000);
    // The form's limits: 1920 x 1080 at most.
    QVERIFY(QImageReader(PostImagePicker::prepare(path, {1920, 1080, 85})).size().height() <= 1080);
    // A file that is not a picture is refused.
    QFile text(dir.filePath(QStringLiteral("notes.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closed before it is used, so that the text is really in the file when it is read. With an
    // empty file the test would check something else than wrong content behind a .png name.
    text.close();
    QVERIFY_THROWS_EXCEPTION(std::exception, PostImagePicker::prepare(text.fileName(), {}));
}

// An empty expected error stands for a valid value. The lengths sit right at the limits, so a
// change to either minimum shows up here.
void TestPostView::editFormValidation_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("titleError");
    QTest::addColumn<QString>("descriptionError");
    QTest::newRow("blanks") << "  "
                            << "  "
                            << "Please enter a title"
                            << "Please enter a description";
    // The title has three characters but two once trimmed, which proves that the count is taken
    // after trimming. The description is one character short of its minimum of ten.
    QTest::newRow("short") << "ab "
                           << "ninechars"
                           << "Title must be at least 3 characters"
                           << "Description must be at least 10 characters";
    // Three and ten characters remain after trimming, exactly the two minimums, so both bounds are
    // inclusive.
    QTest::newRow("enough") << " abc "
                            << "  tenletters  "
                            << ""
                            << "";
}

void TestPostView::editFormValidation()
{
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(QString, titleError);
    QFETCH(QString, descriptionError);
    // A missing error becomes a null string, which compares equal to the empty string in the data
    // table.
    QCOMPARE(PostEditForm::validateTitle(title).value_or(QString()), titleError);
    QCOMPARE(PostEditForm::validateDescription(description).value_or(QString()), descriptionError);
}

// The same round trip as for the post dialog, but through the separate edit form, which has its
// own title limit and tighter picture limits.
void TestPostView::editFormUploadsThePickedFile()
{
    Session alice(StandInService::Alice);
    QTemporaryDir dir;
    const QString picture = makePicture(dir, 3000, 2000);
    PostImagePicker::setChooser([picture](QWidget *) { return picture; });
    auto post = test::runTask(
        PostApi(&alice.storage).getCommunityPost(alicesPost), std::chrono::seconds(20));
    QVERIFY(post.ok());
    QWidget window;
    window.resize(1000, 760);
    window.show();
    int updated = 0;
    PostEditForm *form
        = PostEditForm::open(&window, *post.value, alice.session.get(), [&updated] { ++updated; });
    // The field stops at its limit.
    form->titleField()->setText(QString(150, QLatin1Char('x')));
    // The 150 characters set above must stay more than titleLimit, or the field would have nothing
    // to cut off.
    QCOMPARE(form->titleField()->text().size(), PostEditForm::titleLimit);
    form->titleField()->setText(QStringLiteral("Edited from the card"));
    QVERIFY(test::runTask(form->pickImage()).ok());
    QVERIFY(form->pickedFile());
    // Here the height is the limit: 2000 goes down to 1080, and 3000 * 1080 / 2000 gives 1620,
    // which is within 1920.
    QCOMPARE(QImageReader(*form->pickedFile()).size(), QSize(1620, 1080));
    QTRY_VERIFY(test::tweensAtRest(&window)); // the form has zoomed to its size
    test::runPendingEvents();
    QVERIFY(test::ScreenFixture::screenshot(
        &window, QStringLiteral("community"), QStringLiteral("edit_form_with_image")));
    QVERIFY(test::runTask(form->submit(), std::chrono::seconds(40)).ok());
    QCOMPARE(updated, 1);
    auto after = test::runTask(
        PostApi(&alice.storage).getCommunityPost(alicesPost), std::chrono::seconds(20));
    QCOMPARE(after.value->title, QStringLiteral("Edited from the card"));
    // The fetched post still holds the old image name, so a different name afterwards shows that
    // the upload replaced it.
    QVERIFY(after.value->image && after.value->image != post.value->image);
}

// Every confirmation of the community is the kit's overlay dialog inside the window (never a
// window of its own): Escape cancels it and nothing happens; Enter confirms it.
void TestPostView::confirmationsAreOverlayDialogs_data()
{
    // The first column picks the branch taken in the three helpers of the test, so a new row needs
    // a matching branch in each of them.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("post page") << "page"
                               << "Delete Post"
                               << "This action cannot be undone. Are you sure?";
    QTest::newRow("feed card") << "card"
                               << "Delete post?"
                               << "This will permanently remove the post and its comments.";
    QTest::newRow("comment") << "comment"
                             << "Delete Comment?"
                             << "This comment and any replies under it will be removed. This "
                                "cannot be undone.";
}

// Runs the same question twice, refused with Escape and accepted with Enter. The differences
// between the three places that ask are confined to the lambdas ask, asked and deleted.
void TestPostView::confirmationsAreOverlayDialogs()
{
    QFETCH(QString, opener);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // Alice's post, or bob's comment 1 under it, asked about by its author.
    Session author(
        opener == QLatin1String("comment") ? StandInService::Bob : StandInService::Alice);
    Page page(openerCopy(alicesPost), author.session.get(), &author.storage);
    QVERIFY(waitLoaded(page.view));
    test::CommunityFixture f;
    f.signIn(StandInService::Alice);
    // Filled by the card's callback, which is how a deletion from the card is noticed; the page
    // behind it stays open in that case.
    std::optional<qint64> cardDeleted;
    FeedPostCard *card = nullptr;
    if (opener == QLatin1String("card")) {
        card = new FeedPostCard(
            f.context, page.view->post(), {}, [&](qint64 id) { cardDeleted = id; }, &page.window);
        card->setGeometry(20, 20, 420, 300);
        card->show();
    }
    const auto ask = [&] {
        if (opener == QLatin1String("page"))
            page.view->confirmDelete();
        else if (opener == QLatin1String("card"))
            card->runOption(QStringLiteral("delete"));
        else
            page.view->commentSection()->node(1)->item()->confirmDelete();
    };
    // Looks up the question afresh on each call and gives null when none is open, so it can be
    // polled after a dialog has closed without holding on to a deleted one.
    const auto asked = [&]() -> ui::OverlayDialog * {
        const auto open = ui::OverlayDialog::openOver(&page.window);
        return open.isEmpty() ? nullptr : open.last();
    };
    // Each place shows a deletion differently: the page closes with a result, the card calls back
    // with the id, and the comment leaves the controller's list.
    const auto deleted = [&] {
        if (opener == QLatin1String("page"))
            return page.result.has_value();
        if (opener == QLatin1String("card"))
            return cardDeleted.has_value();
        return !page.view->commentSection()->controller().list().contains(1);
    };

    // Without an active window there is no focus widget, and both the focus checks and the key
    // presses below depend on one.
    page.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
    ask();
    ui::OverlayDialog *dialog = asked();
    QVERIFY(dialog);
    // The confirm button has to hold the focus by itself, since that is what lets Enter confirm.
    // The cast gives both sides the same type, as QCOMPARE requires.
    QTRY_COMPARE(QApplication::focusWidget(),
        static_cast<QWidget *>(dialog->findChild<QPushButton *>(QStringLiteral("confirm"))));
    QCOMPARE(dialog->window(), &page.window);
    // A visible QDialog at the top level would mean that the question had opened as a window of
    // its own.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<QDialog *>(top) && top->isVisible()));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("overlayQuestionTitle"))->text(), title);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("overlayQuestionText"))->text(), text);
    QVERIFY(test::ScreenFixture::screenshot(
        &page.window, QStringLiteral("community"), QStringLiteral("confirm_") + opener));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!asked());
    // Lets anything the cancelled question may have queued run first; otherwise the check that
    // nothing was deleted could pass too early.
    test::runPendingEvents();
    QVERIFY(!deleted());

    // Asks again with a new dialog. The earlier pointer is not used any more, as that dialog has
    // been closed.
    ask();
    QVERIFY(asked());
    QTRY_COMPARE(QApplication::focusWidget(),
        static_cast<QWidget *>(asked()->findChild<QPushButton *>(QStringLiteral("confirm"))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(deleted(), 15000);
}

// The post editors' field: a 1 px outline of white at 8 %, violet 1.5 px while it has the focus,
// red 1.5 px while it shows an error (typing clears it); the caret is violet.
void TestPostView::fieldOutlineAndCaret_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("width");
    // Two kinds of field and three states give six rows, because a single line and several lines
    // need different editors but must look alike.
    for (int lines : {1, 3}) {
        const QByteArray kind = lines == 1 ? "one line, " : "three lines, ";
        // An alpha of 20 is 8 % of 255, which is 20.4, rounded down.
        QTest::newRow(QByteArray(kind + "idle").constData())
            << lines << "idle" << QColor(255, 255, 255, 20) << 1.0;
        QTest::newRow(QByteArray(kind + "focused").constData())
            << lines << "focused" << QColor(0x8B, 0x5C, 0xF6) << 1.5;
        QTest::newRow(QByteArray(kind + "error").constData())
            << lines << "error" << QColor(0xEF, 0x44, 0x44) << 1.5;
    }
}

void TestPostView::fieldOutlineAndCaret()
{
    QFETCH(int, lines);
    QFETCH(QString, state);
    QFETCH(QColor, colour);
    QFETCH(double, width);
    QWidget window;
    window.setStyleSheet(QStringLiteral("background: #121216;"));
    // The field starts empty and its check refuses an empty text, so calling validate() is enough
    // to bring it into the error state.
    auto *field = new PostFormField(
        QStringLiteral("Title"), QStringLiteral("A hint"), lines,
        [](const QString &t) {
            return t.trimmed().isEmpty() ? std::optional<QString>(QStringLiteral("Required"))
                                         : std::nullopt;
        },
        std::nullopt, &window);
    // A second widget to hold the focus. Without it the field under test could receive the focus
    // when the window opens, and the idle and error rows would not start from an unfocused field.
    auto *other = new QLineEdit(&window);
    field->setGeometry(10, 10, 400, lines == 1 ? 80 : 140);
    other->setGeometry(10, 200, 100, 30);
    window.resize(420, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    if (state == QLatin1String("focused")) {
        field->setFocus();
        QTRY_VERIFY(field->editor()->hasFocus());
        QCOMPARE(field->outline(), PostFormField::Outline::focused);
        // The caret, right after the focus came: violet pixels in the editor.
        test::runPendingEvents();
        // The grab comes right after the focus, while a blinking caret is still in its visible
        // phase.
        const QImage picture = field->editor()->grab().toImage();
        int violet = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Each channel may differ by up to 29, which lets blended edge pixels count as
                // violet while grey text and the background stay out.
                if (qAbs(c.red() - 0x8B) < 30 && qAbs(c.green() - 0x5C) < 30
                    && qAbs(c.blue() - 0xF6) < 30)
                    ++violet;
            }
        QVERIFY2(violet >= 6, qPrintable(QString::number(violet)));
    } else if (state == QLatin1String("error")) {
        // validate() yields a true value when it has found an error, so passing here means that
        // the empty text was refused.
        QVERIFY(field->validate());
        QCOMPARE(field->outline(), PostFormField::Outline::error);
        QVERIFY(field->errorLabel()->isVisible());
    }
    QCOMPARE(field->outlineColour(), colour);
    QCOMPARE(field->outlineWidth(), width);
    if (state == QLatin1String("error")) {
        // Typing answers the error.
        field->setText(QStringLiteral("abc"));
        // Back to idle and not to focused, because the text was set from code and the other widget
        // still has the focus.
        QCOMPARE(field->outline(), PostFormField::Outline::idle);
        QVERIFY(!field->errorLabel()->isVisible());
    }
}

// The send button's change of look fades (200 ms) instead of jumping.
void TestPostView::sendButtonLookFades()
{
    QWidget window;
    auto *button = new SendButton(40, &window);
    window.resize(80, 80);
    window.show();
    // The look is a number from 0, not ready, to 1, ready. Reading it directly lets the test
    // follow the fade without comparing pixels.
    QCOMPARE(button->lookValue(), 0.0);
    QVERIFY(!button->isEnabled());
    button->setReady(true);
    QVERIFY(button->isEnabled());
    // Read before the event loop has run: the button is enabled at once, but its look has not
    // arrived yet. A jump would already show 1 here.
    QVERIFY(button->lookValue() < 1.0);
    QTRY_COMPARE(button->lookValue(), 1.0);
    button->setReady(false);
    QVERIFY(button->lookValue() > 0.0);
    QTRY_COMPARE(button->lookValue(), 0.0);
    button->setSending(true);
    QVERIFY(button->isSending());
}

// An open thread fetches its replies when it opens, after one of them is deleted and after the
// viewer's reply to it; a reload of the list never does, whatever count it brings.
void TestPostView::repliesFetchedWhenTheThreadOpensOnly()
{
    // Proves the absence of requests through the loading flag, which toggleReplies() raises at
    // once. That makes it enough to read the flag right after each step.
    Session bob(StandInService::Bob);
    Page page(openerCopy(alicesPost), bob.session.get(), &bob.storage);
    QVERIFY(waitLoaded(page.view));
    CommentSection *section = page.view->commentSection();
    CommentThreadNode *thread = section->node(1);
    QVERIFY(thread);
    thread->toggleReplies();
    QVERIFY(thread->isLoadingReplies());
    QTRY_VERIFY_WITH_TIMEOUT(
        !thread->isLoadingReplies() && thread->replyItems().size() == 1, 10000);

    // A copy of the comment with a reply count that disagrees with the one reply shown, which is
    // the case where a thread might be tempted to fetch again.
    Comment reloaded = thread->comment();
    reloaded.replyCount = 4; // the service counts differently from what it lists
    for (int i = 0; i < 3; ++i) {
        thread->setComment(reloaded);
        QVERIFY(!thread->isLoadingReplies());
    }
    // The same rule through a real reload of the list. The node is then looked up again, since the
    // reload may have replaced it.
    QVERIFY(test::runTask(section->controller().load()).ok());
    QVERIFY(!section->node(1)->isLoadingReplies());
}

// A 20000 x 20000 picture is refused by its header, before anything of it is decoded.
void TestPostView::hugePictureIsRefusedByItsHeader()
{
    // The directory serves both for the picture and as the place for the scaled copy, so a
    // leftover copy would be found in it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    QVERIFY(writeLargePng(path, 20000, 20000));
    // Confirms that the handmade file is a readable PNG with the intended size, so that the
    // refusal below is due to the size and not to a broken header. Asking for the size does not
    // decode the pixels.
    QCOMPARE(QImageReader(path).size(), QSize(20000, 20000));
    try {
        PostImagePicker::prepare(path, PostImagePicker::Limits {}, dir.path());
        QFAIL("the picture was taken");
    } catch (const MessageError &e) {
        QCOMPARE(e.message(), QStringLiteral("The picture is too large (20000 x 20000 pixels)"));
    }
    // The search pattern matches the prefix of the prepared copies, and the list must be empty: a
    // refusal leaves no partly written file behind.
    const QStringList written = QDir(dir.path()).entryList({QStringLiteral("post-image-*")});
    QVERIFY(written.isEmpty());
}

// Picking hands the decoding to a worker: the pick has not ended when it returns to the event
// loop, and the window keeps being served meanwhile. The copy is a "post-image-XXXXXX.jpg"; the
// name is the picked file's.
void TestPostView::pickingDecodesOffTheWindowsThread()
{
    // Runs one pick that succeeds and one that is refused, and checks in both cases that the
    // result comes through the task later on.
    QTemporaryDir dir;
    const QString picture = makePicture(dir, 2400, 1350);
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    QVERIFY(writeLargePng(huge, 20000, 20000));
    QWidget window;
    window.resize(200, 200);
    window.show();
    // Clears the chooser on each way out of the test, so that later tests do not get a path in a
    // directory that has been deleted.
    const auto restore = qScopeGuard([] { PostImagePicker::setChooser({}); });

    PostImagePicker::setChooser([picture](QWidget *) { return picture; });
    auto task = PostImagePicker::pick(&window, PostImagePicker::Limits {});
    // The event loop has not run since the pick began, so a finished task here would mean that the
    // decoding had been done on this thread.
    QVERIFY(!task.isReady());
    auto picked = test::runTask(std::move(task), std::chrono::seconds(30));
    // There are two layers to check: the outer value exists if the task did not fail, the inner
    // one if a picture was picked. Hence the double dereference on the next line.
    QVERIFY(picked.ok() && *picked.value);
    const PostImagePicker::Picked chosen = **picked.value;
    QCOMPARE(chosen.name, QStringLiteral("picked.png"));
    QVERIFY(QFileInfo(chosen.file).fileName().startsWith(QLatin1String("post-image-")));
    QVERIFY(chosen.file.endsWith(QLatin1String(".jpg")));
    // Both sides shrink by the factor 0.8, from 2400 x 1350, and so reach 1920 x 1080 exactly.
    QCOMPARE(QImageReader(chosen.file).size(), QSize(1920, 1080));
    // No directory was passed to the pick, so the copy is not left to the temporary directory and
    // is removed here.
    QFile::remove(chosen.file);

    PostImagePicker::setChooser([huge](QWidget *) { return huge; });
    auto refused = PostImagePicker::pick(&window, PostImagePicker::Limits {});
    // The refusal also arrives through the task: pick() returns normally, and the exception
    // appears when the outcome is read.
    QVERIFY(!refused.isReady());
    auto outcome = test::runTask(std::move(refused), std::chrono::seconds(30));
    QVERIFY(!outcome.ok());
    try {
        outcome.get();
    } catch (const std::exception &e) {
        QCOMPARE(errorText(e),
            QStringLiteral("Exception: The picture is too large (20000 x 20000 pixels)"));
    }
}

// Every dialog of the community at the smallest window (960 x 540) and a large one: inside the
// window with its margin, its controls all within its card (nothing cut off, scrolled into view
// where the card scrolls).
void TestPostView::dialogsFitTheWindow_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QSize>("window");
    // Two sizes and five dialogs give ten rows, named like "edit 960x540".
    for (const QSize &size : {QSize(960, 540), QSize(1920, 1080)}) {
        for (const char *name : {"create", "edit", "card-edit", "report", "confirm"}) {
            const QByteArray row = QByteArray(name) + ' ' + QByteArray::number(size.width()) + 'x'
                + QByteArray::number(size.height());
            QTest::newRow(row.constData()) << QString::fromLatin1(name) << size;
        }
    }
}

// Opens one dialog per row over an empty host window and compares rectangles. A picture is picked
// where the dialog allows it, since that fills the form further.
void TestPostView::dialogsFitTheWindow()
{
    QFETCH(QString, dialog);
    QFETCH(QSize, window);
    Session alice(StandInService::Alice);
    QTemporaryDir dir;
    const QString picture = makePicture(dir, 1600, 900);
    PostImagePicker::setChooser([picture](QWidget *) { return picture; });
    const auto restore = qScopeGuard([] { PostImagePicker::setChooser({}); });
    test::CommunityFixture f;
    QWidget host;
    // The name lets the style below address this one widget; a bare background rule would be
    // inherited by the dialogs opened within it.
    host.setObjectName(QStringLiteral("host"));
    host.setStyleSheet(QStringLiteral("#host { background: #07070A; }"));
    host.resize(window);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    CommunityPost post = openerCopy(alicesPost);
    // Gives the edit dialogs a current image, so they are laid out for replacing one.
    post.image = QStringLiteral("post_1.jpg");
    // Stays empty for the confirmation, whose buttons are collected from the overlay itself
    // further down.
    QList<QPushButton *> controls;
    if (dialog == QLatin1String("create") || dialog == QLatin1String("edit")) {
        PostDialog *d = PostDialog::open(&host,
            dialog == QLatin1String("create") ? PostDialog::Mode::create : PostDialog::Mode::edit,
            dialog == QLatin1String("create") ? std::nullopt : std::optional<CommunityPost>(post),
            alice.session.get(), {});
        QVERIFY(test::runTask(d->pickImage()).ok());
        controls = {d->submitButton(), d->cancelButton()};
    } else if (dialog == QLatin1String("card-edit")) {
        PostEditForm *form = PostEditForm::open(&host, post, alice.session.get(), {});
        QVERIFY(test::runTask(form->pickImage()).ok());
        controls = {form->updateButton()};
    } else if (dialog == QLatin1String("report")) {
        ReportPostDialog *report = ReportPostDialog::open(&host, f.context, post);
        controls = {report->submitButton(), report->cancelButton()};
    } else {
        ui::OverlayDialog::ask(&host,
            {QStringLiteral("Delete post?"),
                QStringLiteral("This will permanently remove the post and its comments."),
                QStringLiteral("Delete")},
            {});
    }
    const auto open = ui::OverlayDialog::openOver(&host);
    QCOMPARE(open.size(), 1);
    ui::OverlayDialog *overlay = open.first();
    if (controls.isEmpty())
        controls = overlay->findChildren<QPushButton *>();
    // The dialogs open with an animation, so positions are measured once it has come to rest.
    QTRY_VERIFY(test::tweensAtRest(&host));
    test::runPendingEvents();
    const QRect card = overlay->cardGeometry();
    // The card must keep 31 pixels clear on each side. At 960 x 540 this leaves an area of 898 x
    // 478 for it.
    QVERIFY(QRect(QPoint(0, 0), window).adjusted(31, 31, -31, -31).contains(card));
    for (QPushButton *button : controls) {
        QVERIFY(button->isVisible());
        // The button's rectangle is brought into the overlay's coordinates, the ones the card's
        // geometry is given in, so the two can be compared.
        const QRect shown(button->mapTo(overlay, QPoint(0, 0)), button->size());
        QVERIFY2(card.contains(shown),
            qPrintable(button->text() + QStringLiteral(" is cut off by the card")));
    }
    QVERIFY(test::ScreenFixture::screenshot(&host, QStringLiteral("community"),
        QStringLiteral("dialog_%1_%2x%3").arg(dialog).arg(window.width()).arg(window.height())));
    overlay->close();
}

// Creates a QApplication, which the widgets need, and runs the private slots in the order they are
// declared. The include that follows brings in the generated meta-object code, needed here because
// the class is defined in a source file instead of a header.
QTEST_MAIN(TestPostView)
#include "test_post_view.moc"
