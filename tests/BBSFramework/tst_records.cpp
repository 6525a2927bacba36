// Forum records: thread items and their subclasses, posts, paging records, picture records,
// authors and phrases; their keyed archives (older archives without optional keys still load)
// and the picture fetches of the picture-bearing items.
#include "MolanTest.h"

#include "forum/Model/BBSAuthor.h"
#include "forum/Model/BBSComWord.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSMsgItem.h"
#include "forum/Model/BBSNews.h"
#include "forum/Model/BBSPicItem.h"
#include "forum/Model/BBSPicItemDelegate.h"
#include "forum/Model/BBSPost.h"
#include "forum/Model/CacheImageGroup.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "SampleForum.h"
#include "forum/Model/morlanBBSAuthor.h"
#include "forum/Model/morlanBBSLink.h"

#include <QSignalSpy>

namespace {

// The shape matters to several tests: 4512378 is the threadID that filledItem sets, and the last
// number is the page, so page 2 of the same thread ends in -2.shtml.
const QString ThreadUrl = QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml");

// The archive of `record` with the given keys taken out of its root object, as an older version
// of the app that did not know them would have written it.
QByteArray archiveWithout(const std::shared_ptr<const Coding> &record, const QStringList &keys)
{
    // An archive is a property list whose "$root" map holds the record's own keys. Only that map
    // is edited, so keys of objects nested deeper stay as they were written. Removing a key that
    // is not there does nothing.
    QVariantMap document = PropertyList::read(KeyedArchiver::archivedData(record)).toMap();
    QVariantMap root = document.value(QStringLiteral("$root")).toMap();
    for (const QString &key : keys)
        root.remove(key);
    // value() handed out a copy of the root map, so without this insert the document would still
    // carry the full set of keys.
    document.insert(QStringLiteral("$root"), root);
    return PropertyList::toXml(document);
}

// Writes the record and reads it back as T, which must derive from Coding for the upcast to
// compile. The result shares nothing with the argument, so a field that is not archived shows up
// as missing in the copy.
template<class T>
std::shared_ptr<T> roundTrip(const std::shared_ptr<T> &record)
{
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(std::static_pointer_cast<const Coding>(record), &error);
    // QVERIFY2 leaves with a bare return when it fails, which would not compile in a function that
    // returns a pointer, so it runs inside a lambda called on the spot. A failure is recorded but
    // leaves only the lambda: roundTrip goes on and can return null.
    [&] { QVERIFY2(!data.isEmpty(), qPrintable(error)); }();
    auto back = KeyedUnarchiver::unarchiveObject<T>(data, &error);
    [&] { QVERIFY2(back, qPrintable(error)); }();
    return back;
}

// Fills the fields of BBSItem through a base pointer and returns that same object, which is why
// callers can cast the result back down to the subclass they created. The values are chosen to
// differ from what a new or incomplete item holds, so a key lost on the way is noticed.
std::shared_ptr<BBSItem> filledItem(const std::shared_ptr<BBSItem> &item)
{
    item->setUrlString(ThreadUrl);
    item->setParentUrlString(QStringLiteral("http://bbs.molan.test/list-travel-1.shtml"));
    item->setOtherDes(QStringLiteral("旅游休闲"));
    item->setTitle(QStringLiteral("五一骑行环西湖"));
    item->setAuthor(QStringLiteral("山间听雨"));
    item->setAuthorid(QStringLiteral("4512"));
    item->setAuthorLink(QStringLiteral("http://my.molan.test/4512"));
    item->setMHeadDes(QStringLiteral("旅游休闲"));
    item->setPostDateString(QStringLiteral("2024-05-01 05:31"));
    item->setUpdateDateString(QStringLiteral("2024-05-03 12:05"));
    item->setMLastAccessURL(QStringLiteral("http://bbs.molan.test/post-travel-4512378-2.shtml"));
    // 2 and not 1, because a new item already starts at page 1 and a lost value could not be told
    // from a stored one.
    item->setMLastPageIndex(2);
    item->setMAccessNumber(10582);
    item->setMReplyNumber(74);
    item->setMLastScrollOffset(1350);
    item->setMTotalPages(3);
    item->setCategoryID(QStringLiteral("travel"));
    item->setThreadID(QStringLiteral("4512378"));
    // This flag and unread below are true because an archive without their keys reads back as
    // false; olderItemArchivesStillLoad depends on that contrast.
    item->setTopItem(true);
    item->setDetail(QStringLiteral("骑行路线和照片"));
    item->setThumbnail(QStringLiteral("http://photo.molan.test/thread/2024/0501/thumb.jpg"));
    item->setContent(QStringLiteral("正文"));
    item->setUnread(true);
    // The post is set here only so that its absence after loading proves something: compareItems
    // expects the item read back to have none.
    item->setMainPoster(std::make_shared<BBSPost>());
    return item;
}

// Takes the item read back first and the original second. A failing QCOMPARE returns from this
// helper alone, so a caller that loops has to ask QTest::currentTestFailed() before it goes on.
void compareItems(const BBSItem &back, const BBSItem &item)
{
    QCOMPARE(back.urlString(), item.urlString());
    QCOMPARE(back.parentUrlString(), item.parentUrlString());
    QCOMPARE(back.otherDes(), item.otherDes());
    QCOMPARE(back.title(), item.title());
    QCOMPARE(back.author(), item.author());
    QCOMPARE(back.authorid(), item.authorid());
    QCOMPARE(back.authorLink(), item.authorLink());
    QCOMPARE(back.mHeadDes(), item.mHeadDes());
    QCOMPARE(back.postDateString(), item.postDateString());
    QCOMPARE(back.updateDateString(), item.updateDateString());
    QCOMPARE(back.mLastAccessURL(), item.mLastAccessURL());
    QCOMPARE(back.mLastPageIndex(), item.mLastPageIndex());
    QCOMPARE(back.mAccessNumber(), item.mAccessNumber());
    QCOMPARE(back.mReplyNumber(), item.mReplyNumber());
    QCOMPARE(back.mLastScrollOffset(), item.mLastScrollOffset());
    QCOMPARE(back.mTotalPages(), item.mTotalPages());
    QCOMPARE(back.categoryID(), item.categoryID());
    QCOMPARE(back.threadID(), item.threadID());
    QCOMPARE(back.topItem(), item.topItem());
    QCOMPARE(back.detail(), item.detail());
    QCOMPARE(back.thumbnail(), item.thumbnail());
    QCOMPARE(back.content(), item.content());
    QCOMPARE(back.unread(), item.unread());
    // The one field that must not match: filledItem gives each original a main post, and the
    // archive does not bring it back.
    QVERIFY(!back.mainPoster());
}

// Notes each callback in the order it arrives. The pointers are neither owned nor followed; the
// tests use only the list sizes, which serve as counters that QTRY_COMPARE can wait on.
class RecordingPicDelegate : public BBSPicItemDelegate {
public:
    void photoDidFinishLoading(BBSPicItem *item) override { finished.append(item); }
    void photoDidFailToLoad(BBSPicItem *item) override { failed.append(item); }
    QList<BBSPicItem *> finished;
    QList<BBSPicItem *> failed;
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is no test itself: it
// fills the table for the slot of the same name, which then runs once per row and picks its values
// up with QFETCH by column name.
class TestRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newItemHasItsDefaults()
    {
        BBSItem item;
        QCOMPARE(item.mLastPageIndex(), 1);
        // An unknown reply count has its own value, so it stays distinct from a thread that really
        // has 0 replies.
        QCOMPARE(item.mReplyNumber(), BBSItem::ReplyNumberUnknown);
        QVERIFY(!item.isTopItem());
        QVERIFY(!item.mainPoster());
        QVERIFY(item.getThumbnail(false).isNull());
        QVERIFY(item.authorPostUrl().isNull());

        BBSMsgItem message;
        QCOMPARE(message.mLastPageIndex(), 1);
        QCOMPARE(message.type(), 0);
        QVERIFY(!message.toOther());
    }

    // The word is replaced by an asterisk wherever it occurs, not just the first time. Three ways
    // in are covered: the title setter, decoding a title from an archive, and the body setter of a
    // post.
    void titleLosesAndroidEverywhere()
    {
        BBSItem item;
        item.setTitle(QStringLiteral("Android 版和 Android 平板"));
        QCOMPARE(item.title(), QStringLiteral("* 版和 * 平板"));
        // A null title has to stay null through the replacement and not turn into some other text.
        item.setTitle(QString());
        QVERIFY(item.title().isNull());

        // Also when the title comes back from an archive written elsewhere.
        auto stored = std::make_shared<BBSItem>();
        // The new title is written straight into the archive's root map, past setTitle. If the
        // word is gone after loading, the replacement must have happened while decoding.
        stored->setUrlString(ThreadUrl);
        QVariantMap document = PropertyList::read(KeyedArchiver::archivedData(stored)).toMap();
        QVariantMap root = document.value(QStringLiteral("$root")).toMap();
        root.insert(QStringLiteral("title"), QStringLiteral("Android 客户端"));
        document.insert(QStringLiteral("$root"), root);
        const auto back = KeyedUnarchiver::unarchiveObject<BBSItem>(PropertyList::toXml(document));
        QVERIFY(back);
        QCOMPARE(back->title(), QStringLiteral("* 客户端"));

        BBSPost post;
        post.setMContentString(QStringLiteral("<p>Android</p>"));
        QCOMPARE(post.mContentString(), QStringLiteral("<p>*</p>"));
    }

    // The three fields are not judged alike: the title must have text, while the update date
    // merely has to be there, so an empty date passes and a null one fails.
    void itemValidity_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("updated");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete") << "标题" << "作者" << "2024-05-01" << true;
        QTest::newRow("empty update date counts") << "标题" << "作者" << "" << true;
        // A bare QString() is null, unlike the empty literal in the row above, and that difference
        // alone turns the result from valid to invalid.
        QTest::newRow("no update date") << "标题" << "作者" << QString() << false;
        QTest::newRow("empty title") << "" << "作者" << "2024-05-01" << false;
        QTest::newRow("no author") << "标题" << QString() << "2024-05-01" << false;
    }
    void itemValidity()
    {
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(QString, updated);
        QFETCH(bool, valid);
        BBSItem item;
        item.setTitle(title);
        item.setAuthor(author);
        item.setUpdateDateString(updated);
        QCOMPARE(item.isValid(), valid);
    }

    // The rows fix the order of the decision. URLs decide as soon as one side has one; titles
    // count only when both URLs are missing, and two missing titles are not a match.
    void itemEquality_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("otherUrl");
        QTest::addColumn<QString>("otherTitle");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same URL, other titles") << ThreadUrl << "甲" << ThreadUrl << "乙" << true;
        QTest::newRow("other URLs, same title") << ThreadUrl << "甲" << QStringLiteral("http://bbs.molan.test/post-a-1-1.shtml")
                                                << "甲" << false;
        QTest::newRow("no URLs, same title") << QString() << "甲" << QString() << "甲" << true;
        QTest::newRow("no URLs, other titles") << QString() << "甲" << QString() << "乙" << false;
        QTest::newRow("no URL, no titles") << QString() << QString() << QString() << QString() << false;
        // A URL on one side only is already a difference; the equal titles are not consulted.
        QTest::newRow("URL against none") << ThreadUrl << "甲" << QString() << "甲" << false;
    }
    void itemEquality()
    {
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(QString, otherUrl);
        QFETCH(QString, otherTitle);
        QFETCH(bool, equal);
        BBSItem item;
        item.setUrlString(url);
        item.setTitle(title);
        BBSItem other;
        other.setUrlString(otherUrl);
        other.setTitle(otherTitle);
        QCOMPARE(item.isEqual(&other), equal);
        // An item equals itself in every row, even in "no URL, no titles", where another item with
        // the same empty fields is unequal. Identity therefore has to be settled before the fields
        // are compared.
        QVERIFY(item.isEqual(&item));
        QVERIFY(!item.isEqual(static_cast<const BBSItem *>(nullptr)));
    }

    // Equality is not symmetric across classes: the argument must be of the receiver's class or a
    // subclass of it. With the same URL on both, the message item refuses the plain item, but the
    // plain item accepts the message item. Swapping the two sides in calling code can change the
    // answer.
    void equalityAsksForTheReceiversClass()
    {
        BBSItem item;
        item.setUrlString(ThreadUrl);
        BBSMsgItem message;
        message.setUrlString(ThreadUrl);
        QVERIFY(!message.isEqual(&item));
        QVERIFY(item.isEqual(&message));

        // A picture item without URL compares titles, else picture addresses.
        BBSPicItem picture;
        // Neither picture item has a URL or a title here, so only the picture address is left to
        // make them equal.
        picture.setPhotoURL(QStringLiteral("http://photo.molan.test/thread/a.png"));
        BBSPicItem samePicture;
        samePicture.setPhotoURL(QStringLiteral("http://photo.molan.test/thread/a.png"));
        QVERIFY(picture.isEqual(&samePicture));
        // Titles that differ leave the picture addresses to decide.
        samePicture.setTitle(QStringLiteral("图"));
        QVERIFY(picture.isEqual(&samePicture));
        BBSPicItem otherPicture;
        otherPicture.setPhotoURL(QStringLiteral("http://photo.molan.test/thread/b.png"));
        // No titles, and a.png against b.png: nothing matches.
        QVERIFY(!picture.isEqual(&otherPicture));
        // A title on one side only does not match, and the addresses still differ, so the pair
        // stays unequal.
        otherPicture.setTitle(QStringLiteral("图"));
        QVERIFY(!picture.isEqual(&otherPicture));
        // Now both titles are the same and the items are equal although one shows a.png and the
        // other b.png. For items without URL, an equal title or an equal picture address is enough
        // on its own.
        picture.setTitle(QStringLiteral("图"));
        QVERIFY(picture.isEqual(&otherPicture));
        QVERIFY(!picture.isEqual(&item));
    }

    // The text has one line per field in a fixed order, and a field without a value keeps its
    // label with nothing after the colon. Comparing the whole string means that adding, renaming
    // or reordering a field in description() has to be matched here.
    void descriptionsListTheFields()
    {
        BBSItem item;
        item.setUrlString(ThreadUrl);
        item.setTitle(QStringLiteral("标题"));
        QCOMPARE(item.description(), QStringLiteral("parentUrlString:\nurlString:%1\notherDes:\ntitle:标题\nauthor:\n"
                                                    "authorLink:\npostDateString:\nupdateDateString:\n")
                                         .arg(ThreadUrl));
    }

    // Puts one item of each class into a single list and archives it as a list of BBSItem. The
    // common fields go through compareItems, and the subclass fields are checked one by one after
    // a downcast.
    void itemsOfEveryClassReadBackAsThemselves()
    {
        auto item = filledItem(std::make_shared<BBSItem>());
        // The static cast is valid because filledItem returns the very object it was given, here a
        // BBSMsgItem.
        auto message = std::static_pointer_cast<BBSMsgItem>(filledItem(std::make_shared<BBSMsgItem>()));
        message->setOtherAuthorImg(QStringLiteral("http://avatar.molan.test/logo/88231"));
        message->setOtherAuthor(QStringLiteral("晴川阁下"));
        message->setOthreAuthorid(QStringLiteral("88231"));
        // Type 1 and toOther true differ from the defaults 0 and false that newItemHasItsDefaults
        // checks, so they can only come back from the archive.
        message->setType(1);
        message->setToOther(true);
        auto news = std::static_pointer_cast<BBSNews>(filledItem(std::make_shared<BBSNews>()));
        news->setPhoto(QStringLiteral("http://photo.molan.test/thread/photo.png"));
        // The four measures are all different, so two keys mixed up between photo and thumbnail,
        // or between width and height, would fail the comparison.
        news->setPhotoWidth(640);
        news->setPhotoHeight(480);
        news->setThumbWidth(120);
        news->setThumbHeight(90);
        auto picture = std::static_pointer_cast<BBSPicItem>(filledItem(std::make_shared<BBSPicItem>()));
        picture->setPhotoURL(QStringLiteral("http://photo.molan.test/thread/pic.png"));

        // A heterogeneous list, as the stores keep one.
        const QList<std::shared_ptr<BBSItem>> list{item, message, news, picture};
        QString error;
        // Only the base class is asked for. Each entry has to be rebuilt from the class recorded
        // with it, or the subclass fields would be lost; the className() comparison below checks
        // exactly that.
        const auto back = KeyedUnarchiver::unarchiveObjects<BBSItem>(KeyedArchiver::archivedData(list), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(back.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(back[i]->className(), list[i]->className());
            compareItems(*back[i], *list[i]);
            // Without this check the loop would carry on after a mismatch inside compareItems,
            // since the failure returned only from the helper.
            if (QTest::currentTestFailed())
                return;
        }
        // The downcasts yield null for an entry of the wrong class; the loop above has already
        // compared the class names at these positions.
        const auto messageBack = std::dynamic_pointer_cast<BBSMsgItem>(back[1]);
        QCOMPARE(messageBack->otherAuthorImg(), message->otherAuthorImg());
        QCOMPARE(messageBack->otherAuthor(), message->otherAuthor());
        QCOMPARE(messageBack->othreAuthorid(), message->othreAuthorid());
        QCOMPARE(messageBack->type(), 1);
        QVERIFY(messageBack->toOther());
        const auto newsBack = std::dynamic_pointer_cast<BBSNews>(back[2]);
        QCOMPARE(newsBack->photo(), news->photo());
        QCOMPARE(newsBack->photoWidth(), 640);
        QCOMPARE(newsBack->photoHeight(), 480);
        QCOMPARE(newsBack->thumbWidth(), 120);
        QCOMPARE(newsBack->thumbHeight(), 90);
        QCOMPARE(std::dynamic_pointer_cast<BBSPicItem>(back[3])->photoURL(), picture->photoURL());

        // The unknown reply count survives as all bits set.
        auto unknown = std::make_shared<BBSItem>();
        // A missing reply count reads back as 0, not as unknown, so the marker has to be written
        // as a value like any other count.
        QCOMPARE(roundTrip(unknown)->mReplyNumber(), BBSItem::ReplyNumberUnknown);
    }

    // Each row names keys that are cut out of a fully filled archive, so that one group is missing
    // while the rest is still there.
    void olderItemArchivesStillLoad_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("thread and board ids") << QStringList{QStringLiteral("threadID"), QStringLiteral("categoryID")};
        QTest::newRow("flags") << QStringList{QStringLiteral("topItem"), QStringLiteral("unread")};
        QTest::newRow("texts of news and messages")
            << QStringList{QStringLiteral("detail"), QStringLiteral("thumbnail"), QStringLiteral("content"), QStringLiteral("authorid")};
        QTest::newRow("counts and page") << QStringList{QStringLiteral("mReplyNumber"), QStringLiteral("mLastPageIndex")};
    }
    // The expectations are computed from the row itself: a key in the list must come back null,
    // false or 0, and a key outside it must keep what filledItem set. In the "flags" row, topItem
    // and unread have to be false while threadID and categoryID are still present.
    void olderItemArchivesStillLoad()
    {
        QFETCH(QStringList, missing);
        const auto item = filledItem(std::make_shared<BBSItem>());
        QString error;
        // The load must succeed as a whole; a missing key may cost its own field but must not make
        // the record unreadable.
        const auto back = KeyedUnarchiver::unarchiveObject<BBSItem>(archiveWithout(item, missing), &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->title(), item->title());
        QCOMPARE(back->threadID().isNull(), missing.contains(QStringLiteral("threadID")));
        QCOMPARE(back->categoryID().isNull(), missing.contains(QStringLiteral("categoryID")));
        QCOMPARE(back->topItem(), !missing.contains(QStringLiteral("topItem")));
        QCOMPARE(back->unread(), !missing.contains(QStringLiteral("unread")));
        QCOMPARE(back->detail().isNull(), missing.contains(QStringLiteral("detail")));
        QCOMPARE(back->authorid().isNull(), missing.contains(QStringLiteral("authorid")));
        // Counts that are always read come back as 0 when an archive lacks them.
        QCOMPARE(back->mReplyNumber(), missing.contains(QStringLiteral("mReplyNumber")) ? 0u : 74u);
        // The result is 0 and not the 1 of a new item: decoding stores what it read over the
        // constructor's default. With the key present, the page is the 2 from filledItem.
        QCOMPARE(back->mLastPageIndex(), missing.contains(QStringLiteral("mLastPageIndex")) ? 0 : 2);
    }

    // The same promise for the keys that the subclasses and posts add. In the message and post
    // cases one field is left in the archive, which shows that the record was really read and not
    // merely created empty.
    void olderSubclassArchivesStillLoad()
    {
        auto message = std::make_shared<BBSMsgItem>();
        message->setOtherAuthorImg(QStringLiteral("http://avatar.molan.test/logo/1"));
        message->setToOther(true);
        message->setOtherAuthor(QStringLiteral("南山南"));
        // toOther was set to true and otherAuthorImg to an address, so false and null below can
        // only come from the missing keys.
        auto back = KeyedUnarchiver::unarchiveObject<BBSMsgItem>(
            archiveWithout(message, {QStringLiteral("otherAuthorImg"), QStringLiteral("toOther")}));
        QVERIFY(back);
        QVERIFY(back->otherAuthorImg().isNull());
        QVERIFY(!back->toOther());
        QCOMPARE(back->otherAuthor(), QStringLiteral("南山南"));

        auto news = std::make_shared<BBSNews>();
        news->setPhoto(QStringLiteral("http://photo.molan.test/p.png"));
        // A non-zero width, so that the 0 expected after loading is the sign of the missing key
        // and not of a value never set.
        news->setPhotoWidth(10);
        auto newsBack = KeyedUnarchiver::unarchiveObject<BBSNews>(
            archiveWithout(news, {QStringLiteral("photo"), QStringLiteral("photoWidth"), QStringLiteral("thumbHeight")}));
        QVERIFY(newsBack);
        QVERIFY(newsBack->photo().isNull());
        QCOMPARE(newsBack->photoWidth(), 0);

        auto post = std::make_shared<BBSPost>();
        post->setRpUserAccount(QStringLiteral("account"));
        post->setRpPostID(QStringLiteral("991"));
        post->setRpUserName(QStringLiteral("南山南"));
        auto postBack = KeyedUnarchiver::unarchiveObject<BBSPost>(
            archiveWithout(post, {QStringLiteral("rpUserAccount"), QStringLiteral("rpPostID")}));
        QVERIFY(postBack);
        QVERIFY(postBack->rpUserAccount().isNull());
        QVERIFY(postBack->rpPostID().isNull());
        QCOMPARE(postBack->rpUserName(), QStringLiteral("南山南"));
    }

    // A post loses two things in the archive: its body, and the postID it was given when created.
    // Code that needs to recognise a post after loading has to use fields that survive, such as
    // mReplyID or rpPostID.
    void postsArchiveWithoutBodyOrLocalId()
    {
        auto post = std::make_shared<BBSPost>();
        // Set under this name but read back through isRoot().
        post->setBRootWirter(true);
        post->setRpUserID(QStringLiteral("4512"));
        post->setRpUserName(QStringLiteral("山间听雨"));
        post->setRpUserAccount(QStringLiteral("shanjian"));
        post->setRpDateString(QStringLiteral("2024-05-01 05:31:26"));
        post->setRpUserVCardImageUrl(QStringLiteral("http://avatar.molan.test/logo/4512"));
        post->setRpUserMainPageUrl(QStringLiteral("http://my.molan.test/4512"));
        post->setMContentString(QStringLiteral("<p>正文</p>"));
        post->setMFloor(QStringLiteral("1"));
        post->setMReplyID(QStringLiteral("27300000"));
        post->setRpPostID(QStringLiteral("4512378"));
        const auto back = roundTrip(post);
        QVERIFY(back);
        QVERIFY(back->isRoot());
        QCOMPARE(back->rpUserID(), post->rpUserID());
        QCOMPARE(back->rpUserName(), post->rpUserName());
        QCOMPARE(back->rpUserAccount(), post->rpUserAccount());
        QCOMPARE(back->rpDateString(), post->rpDateString());
        QCOMPARE(back->rpUserVCardImageUrl(), post->rpUserVCardImageUrl());
        QCOMPARE(back->rpUserMainPageUrl(), post->rpUserMainPageUrl());
        QCOMPARE(back->mFloor(), post->mFloor());
        QCOMPARE(back->mReplyID(), post->mReplyID());
        QCOMPARE(back->rpPostID(), post->rpPostID());
        QVERIFY(back->mContentString().isNull());
        // Decoding leaves the id null and does not make up a new one, so a loaded post differs
        // here from a newly constructed one.
        QVERIFY(back->postID().isNull());

        // A new post has a UUID of its own.
        const BBSPost first;
        const BBSPost second;
        // 36 characters is a UUID written without braces: 32 hexadecimal digits and 4 dashes. With
        // braces it would be 38.
        QCOMPARE(first.postID().size(), 36);
        QVERIFY(first.postID() != second.postID());
        // Having a postID does not make a post valid, since this new one has it and fails; the
        // filled post above passes.
        QVERIFY(!first.isValid());
        QVERIFY(post->isValid());
    }

    // Text of up to 100 UTF-16 units is kept whole. Anything longer is cut after at most 99 units
    // and gets three dots, so the result can be 102 units long.
    void contentTextIsShortPlainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        const QString hundred = QString(100, QLatin1Char('a'));
        QTest::newRow("exactly 100 characters") << hundred << hundred;
        // 101 units in, 99 letters and three dots out: the limit applies to the text that is kept,
        // not to the result, which here is one unit longer than the input.
        QTest::newRow("101 characters") << hundred + QLatin1Char('b') << QString(99, QLatin1Char('a')) + QStringLiteral("...");
        // A surrogate pair across the cut is kept whole or left out, never split.
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        // The pair takes indexes 98 and 99, so a cut after 99 units would fall between its halves.
        // The cut moves back by one and 98 letters remain.
        QTest::newRow("surrogate pair at the cut") << QString(98, QLatin1Char('a')) + smile + QString(10, QLatin1Char('c'))
                                                   << QString(98, QLatin1Char('a')) + QStringLiteral("...");
        // Here the pair takes indexes 97 and 98 and ends exactly at the cut, so it stays: 97
        // letters plus 2 units make the full 99.
        QTest::newRow("surrogate pair before the cut") << QString(97, QLatin1Char('a')) + smile + QString(10, QLatin1Char('c'))
                                                       << QString(97, QLatin1Char('a')) + smile + QStringLiteral("...");
        // Tags vanish, the entity becomes a plain ampersand, and neither the line breaks nor the
        // picture leave a space or placeholder between the words.
        QTest::newRow("markup and entities") << "<p>骑行&amp;拍照</p><br><img src=\"a.png\">好" << "骑行&拍照好";
        // Markup the rich-text conversion shows nothing of still gives the document's text.
        QTest::newRow("text only in the head") << "<title>只有标题</title>" << "只有标题";
    }
    void contentTextIsShortPlainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        BBSPost post;
        post.setMContentString(html);
        QCOMPARE(post.contentText(), text);
        // The quotation wraps the shortened text, so quoting a long post never carries its full
        // body or its markup.
        QCOMPARE(post.referContent(), QStringLiteral("[quote]%1[/quote]").arg(text));
        // The data, by contrast, is the body as it was set, markup included and uncut, in UTF-8.
        QCOMPARE(post.contentData(), html.toUtf8());
    }

    // Without a body the text and the data are null, but the quotation keeps its tags around
    // nothing, so a caller cannot use it to find out whether there was a body.
    void postWithoutBody()
    {
        const BBSPost post;
        QVERIFY(post.contentText().isNull());
        QVERIFY(post.contentData().isNull());
        QCOMPARE(post.referContent(), QStringLiteral("[quote][/quote]"));
    }

    // First the base record, whose links are plain stored strings, then the forum's subclass,
    // which works out page links from a page URL.
    void pagingRecordsArchive()
    {
        auto link = std::make_shared<BBSLink>();
        link->setCurrentPage(2);
        link->setTotalPage(5);
        link->setFirstPageLink(QStringLiteral("http://bbs.molan.test/a-1.shtml"));
        link->setPrevPageLink(QStringLiteral("http://bbs.molan.test/a-1.shtml"));
        link->setNextPageLink(QStringLiteral("http://bbs.molan.test/a-3.shtml"));
        link->setLastPageLink(QStringLiteral("http://bbs.molan.test/a-5.shtml"));
        // An entry of the page list pairs the label shown, in otherDes, with its address, in
        // urlString.
        auto label = std::make_shared<BBSBase>();
        label->setOtherDes(QStringLiteral("第1页"));
        label->setUrlString(QStringLiteral("http://bbs.molan.test/a-1.shtml"));
        link->setAllPageLinks({label});
        // Set to true so that the false expected after loading shows that the view type is not
        // archived.
        link->setViewType(true);
        const auto back = roundTrip(link);
        QVERIFY(back);
        QCOMPARE(back->currentPage(), 2);
        QCOMPARE(back->totalPage(), 5);
        QCOMPARE(back->firstPageLink(), link->firstPageLink());
        QCOMPARE(back->prevPageLink(), link->prevPageLink());
        QCOMPARE(back->nextPageLink(), link->nextPageLink());
        QCOMPARE(back->lastPageLink(), link->lastPageLink());
        QCOMPARE(back->allPageLinks().size(), 1);
        QCOMPARE(back->allPageLinks().first()->otherDes(), QStringLiteral("第1页"));
        QVERIFY(!back->viewType());
        QVERIFY(!back->canGetAnyPage());
        // Null even though the record holds a first page link and a labelled entry for page 1: the
        // base class does not search its stored links for a page number.
        QVERIFY(back->getPageLink(1).isNull());

        // The forum's record keeps only its base's keys: no page URL, so no page links.
        auto forumLink = std::make_shared<morlanBBSLink>();
        forumLink->setCurrentPage(2);
        forumLink->setOldPageURL(QStringLiteral("http://bbs.molan.test/post-travel-4512378-2.shtml"));
        QVERIFY(!forumLink->getPageLink(3).isNull());
        // The archive is read as the base class and still yields a morlanBBSLink, as the dynamic
        // cast below confirms.
        const auto forumBack = KeyedUnarchiver::unarchiveObject<BBSLink>(KeyedArchiver::archivedData(forumLink));
        QVERIFY(std::dynamic_pointer_cast<morlanBBSLink>(forumBack));
        // Being able to make any page link belongs to the class, so it survives loading; the page
        // URL does not. A loaded record therefore says yes here and still returns no link until
        // setOldPageURL is called again.
        QVERIFY(forumBack->canGetAnyPage());
        QVERIFY(forumBack->getPageLink(3).isNull());
    }

    // A page link is made by replacing the current page number at the end of the page URL. That
    // works only if the URL really ends in the number set as current page.
    void forumPagingMakesAnyPage_data()
    {
        QTest::addColumn<QString>("pageUrl");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<quint64>("page");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("http://bbs.molan.test/post-travel-4512378-%1.shtml");
        QTest::newRow("page 2 to 5") << base.arg(2) << qint64(2) << quint64(5) << base.arg(5);
        QTest::newRow("the current page itself") << base.arg(2) << qint64(2) << quint64(2) << base.arg(2);
        // The URL ends in 3 while the current page is 2. There is no number to replace, so no link
        // is made, which is better than returning the address of the wrong page.
        QTest::newRow("URL of another page number") << base.arg(3) << qint64(2) << quint64(5) << QString();
        QTest::newRow("no page URL") << QString() << qint64(1) << quint64(2) << QString();
        // The thread id and the page are both 12. Only the last one may change, giving 12-13;
        // replacing each 12 would lead to another thread.
        QTest::newRow("thread id ending in the page number") << QStringLiteral("http://bbs.molan.test/post-travel-12-12.shtml")
                                                             << qint64(12) << quint64(13)
                                                             << QStringLiteral("http://bbs.molan.test/post-travel-12-13.shtml");
    }
    void forumPagingMakesAnyPage()
    {
        QFETCH(QString, pageUrl);
        QFETCH(qint64, current);
        QFETCH(quint64, page);
        QFETCH(QString, expected);
        morlanBBSLink link;
        link.setOldPageURL(pageUrl);
        link.setCurrentPage(current);
        // An expected QString() means that no link could be made; QCOMPARE treats null and empty
        // strings as equal.
        QCOMPARE(link.getPageLink(page), expected);
    }

    void pictureRecordsArchive()
    {
        auto first = std::make_shared<CacheImage>();
        first->setImageDesc(QStringLiteral("清晨的断桥"));
        first->setBbsURL(ThreadUrl);
        first->setImageURL(QStringLiteral("http://photo.molan.test/thread/2024/0501/xihu-morning-01.jpg"));
        first->setWidth(600);
        first->setHeight(400);
        // The image gets no defined pixels because none are needed: it only has to be non-null, so
        // that its absence after loading shows that picture data stays out of the archive.
        first->setImage(QImage(2, 2, QImage::Format_RGB32));
        auto group = std::make_shared<CacheImageGroup>();
        group->setImg1(first);
        const auto back = roundTrip(group);
        QVERIFY(back);
        QVERIFY(back->img1());
        // A group may be partly filled; a picture that was never set must come back as null and
        // not as an empty record.
        QVERIFY(!back->img2());
        QCOMPARE(back->img1()->imageDesc(), first->imageDesc());
        QCOMPARE(back->img1()->bbsURL(), first->bbsURL());
        QCOMPARE(back->img1()->imageURL(), first->imageURL());
        QCOMPARE(back->img1()->width(), 600);
        QCOMPARE(back->img1()->height(), 400);
        QVERIFY(back->img1()->image().isNull());
        QVERIFY(!back->img1()->isTopItem());
    }

    // The author's own page has one row more, the favourites at row 0, which pushes the others
    // down by one: main-board threads are row 1 there but row 0 for someone else. A row number is
    // therefore meaningful only together with the login flag.
    void authorChannels_data()
    {
        QTest::addColumn<bool>("ownPage");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("parser");
        // The address is filled in two steps: the first arg() replaces %1 with the method and the
        // second replaces %2 with the item type. The user id is the one that authorChannels sets.
        const QString list = QStringLiteral("http://bbs.molan.test/api?method=%1&params[itemType]=%2&params[pageSize]=100"
                                            "&params[userId]=88231&params[userCate]=1&params[nextId]=");
        // The favourites have a page and a parser of their own, and the address names no user.
        QTest::newRow("own favourites") << true << 0 << QStringLiteral("http://bbs.molan.test/my_collect.jsp")
                                        << QStringLiteral("morlanUserCollectTopicParser");
        QTest::newRow("own main-board threads") << true << 1 << list.arg(QStringLiteral("bbs.ice.getUserArticleList")).arg(1)
                                                << QStringLiteral("morlanUserCenterTopicParser");
        QTest::newRow("own city replies") << true << 6 << list.arg(QStringLiteral("bbs.ice.getUserReplyList")).arg(3)
                                          << QStringLiteral("morlanUserCenterTopicParser");
        // Own rows end at 6. Past the end the request is null but a parser name is still returned,
        // so only the request tells whether a row exists.
        QTest::newRow("own past the end") << true << 7 << QString() << QStringLiteral("morlanUserCenterTopicParser");
        QTest::newRow("other's first row") << false << 0 << list.arg(QStringLiteral("bbs.ice.getUserArticleList")).arg(1)
                                           << QStringLiteral("morlanUserCenterTopicParser");
        QTest::newRow("other's second-board replies") << false << 4 << list.arg(QStringLiteral("bbs.ice.getUserReplyList")).arg(2)
                                                      << QStringLiteral("morlanUserCenterTopicParser");
        QTest::newRow("other's past the end") << false << 6 << QString() << QStringLiteral("morlanUserCenterTopicParser");
    }
    void authorChannels()
    {
        QFETCH(bool, ownPage);
        QFETCH(int, row);
        QFETCH(QString, request);
        QFETCH(QString, parser);
        morlanBBSAuthor author;
        // The flag has to be set before asking, because requests, parser names and channel titles
        // all depend on it.
        author.setAuthor_login(ownPage);
        author.setAuthor_id(QStringLiteral("88231"));
        QCOMPARE(author.getThreadRequest(row), request);
        QCOMPARE(author.getThreadParserClass(row), parser);
        QCOMPARE(author.getThreadChannel().size(), ownPage ? 7 : 6);
        QCOMPARE(author.getThreadChannel().first(), ownPage ? QStringLiteral("我的收藏") : QStringLiteral("主版发帖"));
    }

    void authorMessagesAndFace()
    {
        morlanBBSAuthor other;
        other.setAuthor_id(QStringLiteral("88231"));
        other.setAuthor_face(QStringLiteral("http://elsewhere.test/face.png"));
        // The face address is built from the author id; the address passed to the setter just
        // before has no effect on it.
        QCOMPARE(other.author_face(), QStringLiteral("http://avatar.molan.test/logo/88231"));
        QVERIFY(other.getMessageChannel().isEmpty());
        QVERIFY(other.getMessageRequest(1).isNull());
        // The parser name is answered even for an author who has no message channels, so the empty
        // channel list or the null request is what to check.
        QCOMPARE(other.getMessageParserClass(1), QStringLiteral("morlaMsgBBSTopicParser"));

        morlanBBSAuthor own;
        // No author id is set for this one: the message request carries none, and the login flag
        // alone opens the channels.
        own.setAuthor_login(true);
        QCOMPARE(own.getMessageChannel(), (QStringList{QStringLiteral("系统消息"), QStringLiteral("用户消息")}));
        QCOMPARE(own.getMessageRequest(0),
                 QStringLiteral("http://www.molan.test/api/msg?method=messagesys.selectmessage&params.pageSize=20&params.pageNo=1"));
        QCOMPARE(own.getMessageParserClass(0), QStringLiteral("morlanSysMsgTopicParser"));

        // The base class offers no channels at all; the lists tested above come from the forum's
        // subclass.
        const BBSAuthor base;
        QVERIFY(base.getThreadChannel().isEmpty());
        QVERIFY(base.getThreadParserClass(0).isNull());
    }

    void phrasesAndTheirDictionaries()
    {
        // Something that is not a dictionary gives a null pointer, not an empty phrase, so callers
        // have to check the result.
        QVERIFY(!BBSComWord::initWithDictionary(QVariant()));
        const auto word = BBSComWord::initWithDictionary(QVariantMap{
            {QStringLiteral("des"), QStringLiteral("顶")}, {QStringLiteral("content"), QStringLiteral("顶一下")},
            {QStringLiteral("filename"), QStringLiteral("custom")}});
        QVERIFY(word);
        QVERIFY(word->notes().isNull());
        QCOMPARE(word->fileName(), QStringLiteral("custom"));
        const QVariantMap written = word->makeDictionary();
        // Three entries went in and six come out: what was missing is written with an empty text
        // or a 0. A phrase read from that dictionary is thus more explicit than the first, with a
        // use_count of 0 where nothing was given before.
        QCOMPARE(written.size(), 6);
        QCOMPARE(written.value(QStringLiteral("notes")).toString(), QStringLiteral(""));
        QCOMPARE(written.value(QStringLiteral("favor_count")).toLongLong(), 0);
        const auto again = BBSComWord::initWithDictionary(written);
        QCOMPARE(again->use_count().toLongLong(), 0);
        QCOMPARE(again->content(), QStringLiteral("顶一下"));
    }

    // Walks one item through its states in order: no URL, a running fetch, a loaded picture,
    // undecodable bytes, a failed fetch, and a fetch that is called off. Each stage starts from
    // what the one before left behind, so the steps cannot be reordered freely.
    void pictureItemFetchesWithItselfAsReferer()
    {
        SampleForum &forum = TestEnvironment::forum();
        // The request log is shared with the other tests, so it is emptied first; otherwise the
        // count of requests below could include theirs.
        forum.clearLog();
        // Declared before the item, so it is destroyed after it and the item's pointer to it stays
        // valid for the item's whole life.
        RecordingPicDelegate delegate;
        BBSPicItem item;
        item.setDelegate(&delegate);
        item.obtainImage();  // no picture URL: nothing
        QVERIFY(!item.workingInBackground());

        const QString url = QStringLiteral("http://photo.molan.test/thread/2024/0501/carousel-1.png");
        item.setPhotoURL(url);
        item.obtainImage();
        QVERIFY(item.workingInBackground());
        item.obtainImage();  // one fetch at a time
        // The fetch finishes only while the event loop runs, and QTRY_COMPARE keeps it running
        // until the callback has come or the time is up.
        QTRY_COMPARE(delegate.finished.size(), 1);
        QVERIFY(item.isImageAvailable());
        QCOMPARE(item.image().size(), QSize(4, 3));
        QVERIFY(!item.workingInBackground());
        const auto requests = forum.requestsTo(QStringLiteral("photo.molan.test"));
        // One request for two calls to obtainImage() proves that the second call was ignored while
        // the first was still under way.
        QCOMPARE(requests.size(), 1);
        // The picture's own address is sent as the Referer.
        QCOMPARE(requests.first().header("Referer"), url.toUtf8());

        // A loaded picture is not fetched again; a dropped one is.
        item.obtainImage();
        QVERIFY(!item.workingInBackground());
        item.releasePhoto();
        QVERIFY(!item.isImageAvailable());

        // Bytes that are no picture: neither callback, and the item is idle again.
        item.setPhotoURL(QStringLiteral("http://photo.molan.test/broken/1.jpg"));
        item.obtainImage();
        // Waits for the item to become idle because no callback will come; waiting for either
        // delegate list to grow would run into the timeout.
        QTRY_VERIFY(!item.workingInBackground());
        // Still the 1 from the first picture.
        QCOMPARE(delegate.finished.size(), 1);
        QVERIFY(delegate.failed.isEmpty());

        // A failed fetch is reported, and the next ask starts a new one.
        item.setPhotoURL(QStringLiteral("http://photo.molan.test/missing.png"));
        item.obtainImage();
        QTRY_COMPARE(delegate.failed.size(), 1);
        QVERIFY(!item.workingInBackground());
        item.obtainImage();
        QVERIFY(item.workingInBackground());
        // The delegate is removed before the request is dropped, so the fetch just started cannot
        // call back into a local object once the test ends.
        item.setDelegate(nullptr);
        item.releaseRequest();
        QVERIFY(!item.workingInBackground());
    }

    // News items tell about their pictures through the notification centre and not through a
    // delegate. Asking for a picture returns an image at once, a placeholder if need be, and
    // starts the download; the notification says when asking again will give the real one.
    void newsItemAnnouncesItsPictures()
    {
        TestEnvironment::forum();   // the pictures come from the sample forum
        auto news = std::make_shared<BBSNews>();
        QVERIFY(news->getPhoto(false).isNull());  // no URL: nothing, and nothing starts
        news->setPhoto(QStringLiteral("http://photo.molan.test/thread/2024/0501/news-photo.png"));
        news->setThumbnail(QStringLiteral("http://photo.molan.test/thread/2024/0501/news-thumb.png"));

        QObject observer;
        // Both notification names go into this one list, so its size counts all arrivals and
        // last() is the newest, whichever picture it concerns.
        QList<Notification> heard;
        for (const QString &name : {BBSNews::photoNotificationName(), BBSNews::thumbnailNotificationName()})
            NotificationCenter::defaultCenter().addObserver(&observer, name, [&heard](const Notification &n) { heard.append(n); });

        // The theme's loading picture while the download runs.
        const QImage loading = news->getPhoto(false);
        QCOMPARE(loading.size(), QSize(320, 200));
        // The argument is the night mode: false gives a light placeholder, with a grey value above
        // 128, and true gives a dark one, as the thumbnail shows further down.
        QVERIFY(qGray(loading.pixel(0, 0)) > 128);
        QTRY_COMPARE(heard.size(), 1);
        const Notification photo = heard.first();
        QCOMPARE(photo.name, BBSNews::photoNotificationName());
        // Compares pointers: the notification has to carry this very item, so that a listener can
        // tell which news the picture belongs to.
        QCOMPARE(Coding::fromVariant<BBSNews>(photo.object), news);
        QVERIFY(photo.userInfo.value(QStringLiteral("finished")).toBool());
        QCOMPARE(photo.userInfo.value(QStringLiteral("image")).value<QImage>().size(), QSize(4, 3));
        // The same call that returned the 320 by 200 placeholder now returns the downloaded 4 by 3
        // picture, because it was cached before the notification was heard.
        QCOMPARE(news->getPhoto(false).size(), QSize(4, 3));

        // The thumbnail has a placeholder size, a download and a cache of its own; the photo
        // loaded above does not stand in for it.
        const QImage loadingAtNight = news->getThumbnail(true);
        QCOMPARE(loadingAtNight.size(), QSize(120, 90));
        QVERIFY(qGray(loadingAtNight.pixel(0, 0)) < 128);
        QTRY_COMPARE(heard.size(), 2);
        QCOMPARE(heard.last().name, BBSNews::thumbnailNotificationName());
        QVERIFY(!news->cacheThumbnail().isNull());

        // A picture that does not arrive is announced with its error.
        news->setPhoto(QStringLiteral("http://photo.molan.test/broken/news.jpg"));
        // Clears the picture cached for the first address, so that the item starts the new
        // download holding no photo.
        news->setCacheImage(QImage());
        news->downloadPhotoInBackground();
        QTRY_COMPARE(heard.size(), 3);
        // A failure comes under the same kind of notification, with an error in place of the
        // image. Listeners have to look at which key is present before they use the picture.
        QVERIFY(heard.last().userInfo.contains(QStringLiteral("error")));
        QVERIFY(!heard.last().userInfo.contains(QStringLiteral("image")));
    }
};

// The test class is declared in a .cpp, so its moc file has to be included after it; without that,
// the meta-object through which Qt Test finds the slots would be missing at link time.
MOLAN_TEST_MAIN(TestRecords)
#include "tst_records.moc"
