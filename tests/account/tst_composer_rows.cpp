// The composers' rows (title, poster, text) and their keyboard bar: loading from the interface
// files, colours by day and night, the text focus, the text sent, and the bar's layout, taps and
// painting.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "screens/account/PostTitleCell.h"
#include "screens/account/ReplyOwnerCell.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/ReplyTopicCell.h"
#include "screens/account/ReportTitleCell.h"
#include "services/Settings.h"
#include "screens/account/VLKeyboardExView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Pictures are a by-product for looking at: without MOLAN_SHOTS_DIR in the environment the
// function does nothing, and no check in this file depends on a saved picture.
void keep(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("MOLAN_SHOTS_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A missing label gives an invalid QColor, so a comparison with a real colour fails with a message
// instead of reading through a null pointer.
QColor textColor(QLabel *label) { return label ? label->palette().color(QPalette::WindowText) : QColor(); }

// Keeps the index of each tap in the order the taps arrive, so one comparison of the list checks
// both which buttons reported and in what sequence.
struct TapRecorder : VLKeyboardExViewActionDelegate {
    QList<int> taps;
    void VLKeyboardExViewActionIndex(VLKeyboardExView *, int index) override { taps << index; }
};

// A window holding one widget, shown and active, so the text focus really moves.
struct ActiveWindow {
    // The layout reparents the content to this window, which then deletes it; the content must
    // therefore come from new and have no other owner.
    QWidget window;
    explicit ActiveWindow(QWidget *content)
    {
        auto *layout = new QVBoxLayout(&window);
        // Takes the focus at the start, so that the widget under test begins without it and a
        // later gain of focus can only come from the call being tested.
        auto *other = new QLineEdit(&window);
        layout->addWidget(other);
        layout->addWidget(content);
        window.resize(560, 320);
        window.show();
        // Activation is only asked for here and may come later, so the user of this struct still
        // has to wait for it before checking any focus.
        window.activateWindow();
        other->setFocus();
    }
};

// The largest difference among red, green and blue, with alpha left out. For example (250, 10, 10)
// against (247, 12, 10) differs by 3, 2 and 0 and gives 3.
int channelDistance(QRgb a, const QColor &b)
{
    return qMax(qMax(qAbs(qRed(a) - b.red()), qAbs(qGreen(a) - b.green())), qAbs(qBlue(a) - b.blue()));
}

// Plain source-over blending, channel by channel, with an opaque result. A grey of 160 at alpha
// 0.4 over white gives 160 * 0.4 + 255 * 0.6 = 217.
QColor over(const QColor &top, qreal alpha, QRgb under)
{
    return QColor(qRound(top.red() * alpha + qRed(under) * (1 - alpha)), qRound(top.green() * alpha + qGreen(under) * (1 - alpha)),
                  qRound(top.blue() * alpha + qBlue(under) * (1 - alpha)));
}

} // namespace

// The rows and the bar come from loadFromNib as bare pointers. A test holds them in a unique_ptr
// while no parent takes them, and leaves them bare once a layout or a composer is to have them.
class TestComposerRows : public QObject {
    Q_OBJECT
private slots:
    // Day or night is held in the one shared Settings object, so a night row would colour whatever
    // runs after it. This runs before each data row, not just before each function.
    void init() { Settings::defaultSetting()->setNight(false); }
    // The last function ends on its night row, and no further init follows to undo that.
    void cleanupTestCase() { Settings::defaultSetting()->setNight(false); }

    // Every line feed gets a carriage return in front, without a look at what already stands
    // there. That is why "a\r\nb" is expected to become "a\r\r\nb", with the carriage return
    // doubled.
    void replyText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("no line feed") << QStringLiteral("一行") << QStringLiteral("一行");
        QTest::newRow("line feeds") << QStringLiteral("a\nb\n\nc\n") << QStringLiteral("a\r\nb\r\n\r\nc\r\n");
        QTest::newRow("pairs already") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\r\nb");
        QTest::newRow("empty") << QString() << QString();
    }
    void replyText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        // The static conversion is checked for all rows first; the text view comes second because
        // it can change carriage returns on its own.
        QCOMPARE(ReplyTextCell::replyTextFrom(typed), sent);
        // Through the text view as the user types it (a view keeps a lone carriage return as typed).
        std::unique_ptr<ReplyTextCell> cell(ReplyTextCell::loadFromNib());
        QVERIFY(cell && cell->mTextView());
        cell->mTextView()->setPlainText(typed);
        if (!typed.contains(QLatin1Char('\r')))
            QCOMPARE(cell->replyText(), sent);
        cell->clearText();
        // QString compares a null and an empty string as equal, so this passes for either form of
        // "nothing".
        QCOMPARE(cell->replyText(), QString());
    }

    void cellColours_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void cellColours()
    {
        QFETCH(bool, night);
        // The mode is set before any row is loaded, because the test checks the colours a row has
        // straight from loading, not a recolouring while it is alive.
        Settings::defaultSetting()->setNight(night);
        const Settings *s = Settings::defaultSetting();
        // Read after the mode is set, so the expected grey belongs to the same mode as the rows
        // loaded below.
        const QColor gray = s->frontGrayColor();

        std::unique_ptr<ReplyTopicCell> topic(ReplyTopicCell::loadFromNib());
        QVERIFY(topic && topic->topicLabel() && topic->name());
        QCOMPARE(textColor(topic->topicLabel()), gray);
        QCOMPARE(textColor(topic->name()), gray);
        QCOMPARE(topic->reuseIdentifier(), QStringLiteral("ReplyTopicCell"));

        std::unique_ptr<PostTitleCell> title(PostTitleCell::loadFromNib());
        QVERIFY(title && title->name() && title->mTextFiled());
        QCOMPARE(textColor(title->name()), gray);
        // An input field draws its text with the Text role, while a label uses WindowText, so the
        // textColor helper would look at the wrong role here.
        QCOMPARE(title->mTextFiled()->palette().color(QPalette::Text), gray);

        std::unique_ptr<ReportTitleCell> report(ReportTitleCell::loadFromNib());
        QVERIFY(report && report->name() && report->mNameValue());
        // The one label in this test that takes the front colour; the value beside it is grey like
        // the others.
        QCOMPARE(textColor(report->name()), s->frontColor());
        QCOMPARE(textColor(report->mNameValue()), gray);

        std::unique_ptr<ReplyOwnerCell> owner(ReplyOwnerCell::loadFromNib());
        QVERIFY(owner && owner->name() && owner->ownerLabel());
        QCOMPARE(textColor(owner->name()), gray);
        QCOMPARE(textColor(owner->ownerLabel()), gray);

        std::unique_ptr<ReplyTextCell> text(ReplyTextCell::loadFromNib());
        QVERIFY(text && text->mTextView());
        QCOMPARE(text->mTextView()->palette().color(QPalette::Text), s->frontColor());
        QCOMPARE(text->contentView()->palette().color(QPalette::Window), s->backgroundColor2());
    }

    // The report row's value is a label rather than an input field, yet both rows must give their
    // text back through textString and lose it through clearText.
    void titleTexts()
    {
        std::unique_ptr<PostTitleCell> title(PostTitleCell::loadFromNib());
        QVERIFY(title);
        title->mTextFiled()->setText(QStringLiteral("新帖标题"));
        QCOMPARE(title->textString(), QStringLiteral("新帖标题"));
        title->clearText();
        QCOMPARE(title->textString(), QString());

        std::unique_ptr<ReportTitleCell> report(ReportTitleCell::loadFromNib());
        QVERIFY(report);
        report->mNameValue()->setText(QStringLiteral("张三"));
        QCOMPARE(report->textString(), QStringLiteral("张三"));
        report->clearText();
        QCOMPARE(report->textString(), QString());
    }

    // showKeyBoard gives the row the text focus, hidKeyBoard takes it away; the report title row
    // never takes it.
    void textFocus()
    {
        // Bare pointers on purpose: the layout below hands the three rows to the column and so to
        // the window, and a unique_ptr would delete them a second time.
        auto *title = PostTitleCell::loadFromNib();
        auto *report = ReportTitleCell::loadFromNib();
        auto *text = ReplyTextCell::loadFromNib();
        QVERIFY(title && report && text);
        auto *column = new QWidget;  // owned by the window below
        auto *layout = new QVBoxLayout(column);
        for (QWidget *w : {static_cast<QWidget *>(title), static_cast<QWidget *>(report), static_cast<QWidget *>(text)}) {
            // Gives each row a real height in the 320 pixel window: three rows need 132 pixels,
            // which leaves room for the line edit on top.
            w->setMinimumHeight(44);
            layout->addWidget(w);
        }
        ActiveWindow shown(column);
        // Qt gives the keyboard focus to widgets of the active window only, so without this wait
        // the checks below could fail for reasons that have nothing to do with the rows.
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));

        QVERIFY(!title->isFirstResponder());
        title->showKeyBoard();
        QVERIFY(title->isFirstResponder());
        title->hidKeyBoard();
        QVERIFY(!title->isFirstResponder());

        text->showKeyBoard();
        QVERIFY(text->isFirstResponder());
        QVERIFY(!title->isFirstResponder());
        // A second call while the row already has the focus must leave it there; the call is not a
        // toggle.
        text->showKeyBoard();
        QVERIFY(text->isFirstResponder());
        text->hidKeyBoard();
        QVERIFY(!text->isFirstResponder());

        // After hidKeyBoard this may well be null. The comparison below still holds then: the
        // report row must leave the focus exactly as it found it.
        QWidget *before = QApplication::focusWidget();
        report->showKeyBoard();
        QVERIFY(!report->isFirstResponder());
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // The index counts from the chosen edge in steps of 55, a 30 pixel button and a gap of 25.
    // From the left x is 14 + 55 * index, so index 3 gives 179; from the right it is width - 44 -
    // 55 * index, so index 2 gives 600 - 154 = 446.
    void itemRects_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("fromLeft");
        QTest::addColumn<int>("x");
        QTest::newRow("left 0") << 0 << true << 14;
        QTest::newRow("left 1") << 1 << true << 69;
        QTest::newRow("left 3") << 3 << true << 179;
        QTest::newRow("right 0") << 0 << false << 600 - 44;
        QTest::newRow("right 1") << 1 << false << 600 - 99;
        QTest::newRow("right 2") << 2 << false << 600 - 154;
    }
    void itemRects()
    {
        QFETCH(int, index);
        QFETCH(bool, fromLeft);
        QFETCH(int, x);
        std::unique_ptr<VLKeyboardExView> bar(VLKeyboardExView::loadFromNib());
        QVERIFY(bar);
        // The width has to be set before a rectangle is asked for, since positions from the right
        // are worked out from it.
        bar->resize(600, 36);
        QCOMPARE(bar->getItemRectIndex(index, fromLeft), QRect(x, 0, 30, 30));
        // The picture's pixels are never looked at; only the place given to the new button counts,
        // and it must agree with getItemRectIndex.
        QAbstractButton *button = bar->buttomItemNormalImage(QImage(30, 30, QImage::Format_ARGB32), index, fromLeft);
        QCOMPARE(button->geometry(), QRect(x, 0, 30, 30));
    }

    void itemsAndTaps()
    {
        std::unique_ptr<VLKeyboardExView> bar(VLKeyboardExView::loadFromNib());
        QVERIFY(bar);
        bar->resize(600, 36);
        // A visible widget gets its resize event at once, a hidden one only when it is shown. The
        // resize to 700 further down relies on this.
        bar->show();
        TapRecorder recorder;
        bar->setActionDelegate(&recorder);

        QAbstractButton *keyboard = bar->KeyBoardItem();
        QAbstractButton *smile = bar->SmileItem();
        QCOMPARE(keyboard->geometry(), QRect(600 - 99, 0, 30, 30));
        QCOMPARE(smile->geometry(), QRect(600 - 44, 0, 30, 30));
        // CameraItem makes a new button here that is not put in the list. It stays a child of the
        // bar, and the count near the end of the test allows for it.
        QVERIFY(!keyboard->icon().isNull() && !smile->icon().isNull() && !bar->CameraItem()->icon().isNull());
        bar->addCustomItem({keyboard, smile});
        QCOMPARE(bar->mItemList(), (QList<QAbstractButton *>{keyboard, smile}));
        QVERIFY(keyboard->isVisibleTo(bar.get()) && smile->isVisibleTo(bar.get()));

        smile->click();
        keyboard->click();
        // The index reported is the button's place in the list given to addCustomItem, not the
        // order of the taps: smile is at 1 and was clicked first.
        QCOMPARE(recorder.taps, (QList<int>{1, 0}));

        // A wider bar keeps the buttons' share of the free space on either side.
        bar->resize(700, 36);
        // At 600 wide the free space is 600 - 30 = 570, of which 556 lie to the left of the
        // button. At 700 it is 670, so x becomes 556 * 670 / 570 = 653.5, rounded to 654.
        QCOMPARE(smile->geometry().x(), qRound(556 * 670.0 / 570));

        // New buttons replace the old ones; none leaves an empty bar.
        QPointer<QAbstractButton> gone(keyboard);
        bar->addCustomItem({bar->CameraItem()});
        QCOMPARE(bar->mItemList().size(), 1);
        bar->addCustomItem({});
        QVERIFY(bar->mItemList().isEmpty());
        // The replaced button need not be gone when addCustomItem returns; the retry keeps the
        // event loop turning until the pointer turns null.
        QTRY_VERIFY(!gone);
        // Only the camera button made for the picture check above is left, never added, never shown.
        QCOMPARE(bar->findChildren<QAbstractButton *>().size(), 1);
        QVERIFY(!bar->findChild<QAbstractButton *>()->isVisibleTo(bar.get()));
        recorder.taps.clear();
        // A button outside the list has no index, so the delegate must not be told anything.
        bar->itemAction(bar->findChild<QAbstractButton *>());
        QVERIFY(recorder.taps.isEmpty());
    }

    void docking()
    {
        QWidget composer;
        composer.resize(540, 400);
        auto *bar = VLKeyboardExView::loadFromNib();
        QVERIFY(bar);
        bar->dockAtBottomOf(&composer);
        composer.show();
        // Docking happened before the composer was shown, so this checks the first placing: full
        // width, with the lower edge on the composer's own.
        QCOMPARE(bar->geometry(), QRect(0, 400 - bar->height(), 540, bar->height()));
        // The composer is visible now, so the bar has to follow within this call: at 300 high its
        // top moves to 300 less its own height, and it widens to 620.
        composer.resize(620, 300);
        QCOMPARE(bar->geometry(), QRect(0, 300 - bar->height(), 620, bar->height()));
    }

    // The grey is a fraction of full brightness: 0.627 comes to 160 of 255 by day, and 0.137 to 35
    // by night.
    void painting_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<QColor>("top");
        QTest::addColumn<QColor>("bottom");
        QTest::addColumn<qreal>("grey");
        QTest::newRow("day") << false << QColor(0xFF, 0xFF, 0xFF) << QColor(0xDE, 0xDF, 0xEC) << 0.627;
        QTest::newRow("night") << true << QColor(0x1E, 0x1E, 0x1E) << QColor(0x0A, 0x0A, 0x0A) << 0.137;
    }
    void painting()
    {
        QFETCH(bool, night);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        QFETCH(qreal, grey);
        Settings::defaultSetting()->setNight(night);
        std::unique_ptr<VLKeyboardExView> bar(VLKeyboardExView::loadFromNib());
        QVERIFY(bar);
        bar->resize(540, 36);
        QAbstractButton *word = bar->buttomItemNormalImage(QImage(AppPaths::resourceFile(QStringLiteral("key_img_word.png"))), 0, true);
        bar->addCustomItem({word, bar->KeyBoardItem(), bar->SmileItem()});
        // RGB32 has no transparency, so each pixel read below is the final colour on the screen.
        const QImage shot = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        keep(shot, night ? QStringLiteral("keyboard_bar_night") : QStringLiteral("keyboard_bar_day"));
        // Also makes sure that one widget pixel is one image pixel; on a scaled display the rows
        // and columns named below would point elsewhere.
        QCOMPARE(shot.size(), QSize(540, 36));

        // The left button covers 14 to 43 and the right ones begin at 540 - 99 = 441, so column
        // 300 shows the bare bar.
        const int x = 300;  // away from the buttons
        QVERIFY2(channelDistance(shot.pixel(x, 0), top) <= 3, qPrintable(QColor(shot.pixel(x, 0)).name()));
        QVERIFY2(channelDistance(shot.pixel(x, 34), bottom) <= 3, qPrintable(QColor(shot.pixel(x, 34)).name()));
        const QColor line = QColor::fromRgbF(grey, grey, grey);
        // Each hairline is 0.4 of its grey over the gradient that lies beneath it (the same at
        // every x), across the full width: at both ends as in the middle, each blend rounded as
        // the machine rounds it.
        for (int y : {1, 35}) {
            // The colour under a hairline can't be read from its own row, so the neighbouring row
            // stands in for it. By day the gradient falls by 33 levels over the height, about one
            // a row, which the tolerance of 3 absorbs.
            const QRgb under = shot.pixel(x, y == 1 ? 2 : 34);
            for (int at : {0, x, 539}) {
                QVERIFY2(channelDistance(shot.pixel(at, y), over(line, 0.4, under)) <= 3,
                         qPrintable(QStringLiteral("row %1 at %2: %3").arg(y).arg(at).arg(QColor(shot.pixel(at, y)).name())));
            }
        }
        // The gradient runs from the top colour down to the bottom one.
        if (!night)
            QVERIFY(qBlue(shot.pixel(x, 18)) < 255 && qRed(shot.pixel(x, 18)) > 0xDE);
    }
};

// The Q_OBJECT class is declared in a .cpp, so its generated moc code has to be included after it,
// as the next line does.
MOLAN_TEST_MAIN(TestComposerRows)
#include "tst_composer_rows.moc"
