// The post page, its comment thread and the post dialogs against the local stand-in, in a real
// window: what the page shows, its options and results, replies opening in a thread, and the
// dialogs with a picked image. Screenshots go to $NAVRO_TEST_OUTPUT/community/.

#include "app/community/comment_item.h"
#include "app/community/comment_section.h"
#include "app/community/comment_thread_node.h"
#include "app/community/post_api.h"
#include "app/community/post_detail_cache.h"
#include "app/community/post_detail_view.h"
#include "app/community/post_dialog.h"
#include "app/community/post_edit_form.h"
#include "app/community/post_form_field.h"
#include "app/community/post_image_picker.h"
#include "app/community/replies_toggle.h"
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/records/message_error.h"
#include "app/ui/navigator.h"
#include "app/ui/toast_service.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/run_task.h"
#include "tests/support/test_waits.h"
#include "tests/support/ui_waits.h"

#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace navro;
using namespace navro::community;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

constexpr qint64 alicesPost = 121; // by alice; comment 1 (bob) has reply 5

// A session signed in as a seeded user, restored from its stored token like the application's.
struct Session
{
    platform::MemorySecureStorage storage;
    std::unique_ptr<AuthSession> session;

    explicit Session(qint64 userId)
    {
        if (userId > 0)
            storage.setEntry(TokenStore::tokenKey,
                QString::fromUtf8(QJsonDocument(standIn().issueSession(userId)).toJson()));
        session = std::make_unique<AuthSession>(TokenStore(&storage));
        QTRY_VERIFY_WITH_TIMEOUT(!session->isRestoring()
                && (userId == 0
                    || (session->isAuthenticated() && session->state().user
                        && session->state().user->id == userId)),
            15000);
    }
};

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
    ui::Navigator *navigator;
    std::optional<QVariant> result;
    QPointer<PostDetailView> view;
    bool pushEnded = false;

    Page(const Page &) = delete;
    Page &operator=(const Page &) = delete;
    ~Page()
    {
        delete navigator;
        if (!QTest::qWaitFor([this] { return pushEnded; }, 5000))
            qFatal("the post page's push never completed");
    }

    Page(const CommunityPost &post, AuthSession *session, platform::SecureStorage *storage)
    {
        window.resize(1500, 900);
        navigator = new ui::Navigator(&window);
        navigator->resize(window.size());
        (void)navigator->push(
            new ui::Route([](QWidget *parent) { return new QWidget(parent); }), false);
        window.show();
        auto *route = new ui::Route([&, post, session, storage](QWidget *parent) {
            view = new PostDetailView(post, session, PostApi(storage), parent);
            return view.data();
        });
        navigator->push(route, false).then([this](const QVariant &value) {
            result = value;
            pushEnded = true;
        });
    }
};

bool waitLoaded(PostDetailView *view)
{
    return QTest::qWaitFor(
        [view] {
            return view && !view->isBusy() && !view->commentSection()->controller().isLoading()
                && view->post().title != QLatin1String("Opener's copy");
        },
        15000);
}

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

} // namespace

class TestPostView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<test::ScreenFixture>();
        ui::ToastService::resetForTests();
    }
    void init()
    {
        standIn().reset();
        PostDetailCache::clear();
    }

    void postWithThreadAndReplies();
    void ownPostOptionsAndDeletion();
    void cacheSkipsTheSecondFetchAndFollowsTheUser();
    void createDialogWithImage();
    void editDialogSavedAfterClosing();
    void hugePictureIsScaledNotSentRaw();
    void editFormValidation_data();
    void editFormValidation();
    void editFormUploadsThePickedFile();

private:
    std::unique_ptr<test::ScreenFixture> m_fixture;
};

void TestPostView::postWithThreadAndReplies()
{
    Session bob(StandInService::Bob);
    Page page(openerCopy(alicesPost), bob.session.get(), &bob.storage);
    QVERIFY(page.view);
    QVERIFY(waitLoaded(page.view));
    QCOMPARE(page.view->post().title, QStringLiteral("Discussion 1: Golden Garden"));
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

    section->composerField()->setPlainText(
        section->composerField()->toPlainText() + QStringLiteral("agreed, plain <b>text</b>"));
    section->sendButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isSending(), 10000);
    // The thread shows the new reply once the list reloads.
    QTRY_VERIFY_WITH_TIMEOUT(section->node(1) && section->node(1)->replyItems().size() == 2, 10000);
    QCOMPARE(section->node(1)->shownReplyCount(), 2);
    const auto texts = section->node(1)->replyItems().last()->findChildren<QLabel *>(
        QStringLiteral("commentText"));
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first()->textFormat(), Qt::PlainText);

    // Closing through the thread's close control completes the page without a result.
    section->findChild<QWidget *>(QStringLiteral("closeComments"))->setFocus();
    page.view->closeView();
    QTRY_VERIFY_WITH_TIMEOUT(page.result.has_value(), 5000);
    QVERIFY(!page.result->isValid());
}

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
    QVERIFY(!refused.ok());
    try {
        refused.get();
    } catch (const std::exception &e) {
        QCOMPARE(errorText(e),
            QStringLiteral(
                "Exception: Failed to delete post: Exception: Failed to delete post: 403"));
    }

    QVERIFY(test::runTask(page.view->deletePost(), std::chrono::seconds(20)).ok());
    QTRY_VERIFY_WITH_TIMEOUT(page.result.has_value(), 5000);
    QCOMPARE(page.result->toString(), QStringLiteral("deleted"));
    auto gone = test::runTask(
        PostApi(&alice.storage).getCommunityPost(alicesPost), std::chrono::seconds(20));
    QVERIFY(!gone.ok());
}

void TestPostView::cacheSkipsTheSecondFetchAndFollowsTheUser()
{
    Session bob(StandInService::Bob);
    {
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
        QVERIFY(!page.view->isBusy());
    }
    QVERIFY(!PostDetailCache::read(alicesPost, QDateTime::currentDateTime().addSecs(300)));
    standIn().clearFaults();

    // Another user (or signing out) empties the cache.
    PostDetailCache::clearOnUserChange(*bob.session);
    QVERIFY(PostDetailCache::contains(alicesPost));
    test::runTask(bob.session->signOut(), std::chrono::seconds(10));
    QVERIFY(!PostDetailCache::contains(alicesPost));
}

void TestPostView::createDialogWithImage()
{
    Session bob(StandInService::Bob);
    QTemporaryDir dir;
    const QString picture = makePicture(dir, 2400, 1350);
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
    QVERIFY(test::runTask(dialog->submit()).ok());
    QCOMPARE(dialog->titleField()->errorText(),
        std::optional<QString>(QStringLiteral("This field is required")));
    QVERIFY(!dialog->isSubmitting());

    QVERIFY(test::runTask(dialog->pickImage()).ok());
    QVERIFY(dialog->hasImage());
    dialog->titleField()->setText(QStringLiteral("  A new discussion  "));
    dialog->bodyField()->setText(QStringLiteral("Details about it, with a picture."));
    test::runPendingEvents(); // the image area's new layout
    QVERIFY(test::ScreenFixture::screenshot(
        &window, QStringLiteral("community"), QStringLiteral("create_dialog_with_image")));

    QPointer<PostDialog> held(dialog);
    QVERIFY(test::runTask(dialog->submit(), std::chrono::seconds(40)).ok());
    QCOMPARE(created, 1);
    QTRY_VERIFY(!held);

    // The stored post has the trimmed title and a re-encoded picture within 1920 pixels.
    auto posts
        = test::runTask(PostApi(&bob.storage).getCommunityPost(161), std::chrono::seconds(20));
    QVERIFY(posts.ok());
    QCOMPARE(posts.value->title, QStringLiteral("A new discussion"));
    QVERIFY(posts.value->image && posts.value->image->endsWith(QLatin1String(".jpg")));
}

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
    auto submitting = dialog->submit();
    QVERIFY(dialog->isSubmitting());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    dialog->close();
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
        refused.get();
        QFAIL("saved");
    } catch (const std::exception &e) {
        QCOMPARE(errorText(e),
            QStringLiteral("Exception: Network error: Exception: HTTP 403: Forbidden"));
    }
}

void TestPostView::hugePictureIsScaledNotSentRaw()
{
    QTemporaryDir dir;
    // A large photo (about 50 MB as a bitmap file).
    QImage image(5000, 3500, QImage::Format_RGB888);
    image.fill(QColor(30, 90, 160));
    const QString path = dir.filePath(QStringLiteral("huge.bmp"));
    QVERIFY(image.save(path));
    QVERIFY(QFileInfo(path).size() > 50'000'000);
    const QString scaled = PostImagePicker::prepare(path, PostImagePicker::Limits {});
    QImageReader reader(scaled);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(1920, 1344));
    QVERIFY(QFileInfo(scaled).size() < 2'000'000);
    // The form's limits: 1920 x 1080 at most.
    QVERIFY(QImageReader(PostImagePicker::prepare(path, {1920, 1080, 85})).size().height() <= 1080);
    // A file that is not a picture is refused.
    QFile text(dir.filePath(QStringLiteral("notes.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QVERIFY_THROWS_EXCEPTION(std::exception, PostImagePicker::prepare(text.fileName(), {}));
}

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
    QTest::newRow("short") << "ab "
                           << "ninechars"
                           << "Title must be at least 3 characters"
                           << "Description must be at least 10 characters";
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
    QCOMPARE(PostEditForm::validateTitle(title).value_or(QString()), titleError);
    QCOMPARE(PostEditForm::validateDescription(description).value_or(QString()), descriptionError);
}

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
    QCOMPARE(form->titleField()->text().size(), PostEditForm::titleLimit);
    form->titleField()->setText(QStringLiteral("Edited from the card"));
    QVERIFY(test::runTask(form->pickImage()).ok());
    QVERIFY(form->pickedFile());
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
    QVERIFY(after.value->image && after.value->image != post.value->image);
}

QTEST_MAIN(TestPostView)
#include "test_post_view.moc"
