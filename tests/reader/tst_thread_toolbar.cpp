// The reader's option sheet from its interface file: every button's tag, the once-only outside
// press, the settings strip's panel and arrows for the theme and after a day-night switch, titles
// and pictures for the thread's state and the theme (told apart from the other state's and the
// other theme's, on a machine that rounds either way), the background swatches (named, the one in
// use marked), the font marker, the grid lines; and the share record's emptiness.
#include "MolanTest.h"
#include "ContrastRatio.h"
#include "InkContrast.h"
#include "PendingSteps.h"
#include "PictureMatch.h"

#include "platform/AppPaths.h"
#include "platform/ScrollView.h"
#include "services/Settings.h"
#include "screens/reader/BackgroundSwatches.h"
#include "screens/reader/ThreadToolBar.h"
#include "screens/reader/WBShareItem.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QSlider>
#include <QWheelEvent>

namespace {

constexpr int kWidth = 768;

// A reader-sized window in the reading background with the toolbar opened at its bottom, set up
// in the order the reader uses.
struct ReaderWindow {
    QWidget window;
    ThreadToolBar *bar = nullptr;
    QList<int> tags;

    explicit ReaderWindow(bool favor = false, bool onlyAuthor = false)
    {
        window.resize(kWidth, 1004);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor2());
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        bar = ThreadToolBar::loadFromNib();
        if (!bar)
            return;
        bar->setParent(&window);
        bar->setGeometry(0, 1004 - 44 - 150, kWidth, 150);
        bar->updateButtonColor();
        bar->updateBounds();
        bar->updateFont(6 + Settings::defaultSetting()->fontType());
        bar->updateStatus(favor, onlyAuthor);
        bar->setBlock([this](int tag) { tags << tag; });
        window.show();
    }
};

qreal opacity(QWidget *arrow)
{
    auto *effect = arrow ? qobject_cast<QGraphicsOpacityEffect *>(arrow->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : -1;
}

// A button's picture as its icon gives it: the 48-point pixmap's premultiplied pixels.
QImage pictureOf(const QAbstractButton *button)
{
    return button->icon().pixmap(QSize(48, 48)).toImage();
}

QImage resourcePicture(const QString &name)
{
    return QImage(AppPaths::resourceFile(name));
}

// Whether a button shows a shipped picture: its icon matches the file within the rounding of
// premultiplied pixels, which differs from machine to machine, and no further.
#define QVERIFY_SHOWS(button, name)                                                                              \
    do {                                                                                                         \
        const QString difference_ = PictureMatch::difference(pictureOf(button), resourcePicture(name));          \
        QVERIFY2(difference_.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(name, difference_)));             \
    } while (false)

// The names of the pictures by the thread's state and the theme.
QString favorFile(bool night, bool favor)
{
    return QStringLiteral("menu_btn_favor%1%2.png").arg(night ? QStringLiteral("_nt") : QString(), favor ? QStringLiteral("_s") : QString());
}
QString authorFile(bool night, bool owner)
{
    return QStringLiteral("menu_btn_view%1%2.png").arg(night ? QStringLiteral("_nt") : QString(), owner ? QStringLiteral("_s") : QString());
}
QString modelFile(bool night)
{
    return night ? QStringLiteral("menu_btn_day_nt.png") : QStringLiteral("menu_btn_night.png");
}
QString plainFile(const QString &stem, bool night)
{
    return stem + (night ? QStringLiteral("_nt.png") : QStringLiteral(".png"));
}

// The buttons whose picture follows the theme alone, with the stems of their pictures' names.
QList<std::pair<QPushButton *, QString>> plainButtons(ThreadToolBar *bar)
{
    return {{bar->btnReply(), QStringLiteral("menu_btn_reply")}, {bar->btnWeb(), QStringLiteral("menu_btn_org")},
            {bar->btnWeibo(), QStringLiteral("menu_btn_weibo")}, {bar->btnMail(), QStringLiteral("menu_btn_more")},
            {bar->f1(), QStringLiteral("menu_btn_f1")},          {bar->f2(), QStringLiteral("menu_btn_f2")},
            {bar->f3(), QStringLiteral("menu_btn_f3")}};
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

} // namespace

class TestThreadToolBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setThreadBKOption(0);
        Settings::defaultSetting()->setFontType(1);
    }

    void everyButtonReportsItsTag()
    {
        ReaderWindow reader;
        QVERIFY(reader.bar);
        ThreadToolBar *bar = reader.bar;
        const QList<QAbstractButton *> buttons{bar->btnReply(), bar->btnAuthor(), bar->btnFavor(), bar->btnWeb(),
                                               bar->btnMail(),  bar->btnWeibo(), bar->f1(),       bar->f2(),
                                               bar->f3(),       bar->btnModel(), bar->btnB1(),    bar->btnB2(),
                                               bar->btnB3(),    bar->btnB4()};
        QList<int> expected;
        for (int tag = 0; tag < buttons.size(); ++tag) {
            QVERIFY2(buttons.at(tag), qPrintable(QString::number(tag)));
            // Buttons of the strip are brought into view first, as a user scrolls to them.
            if (bar->ctn()->isAncestorOf(buttons.at(tag))) {
                const QRect inStrip(buttons.at(tag)->parentWidget()->mapTo(bar->ctn(), buttons.at(tag)->pos()),
                                    buttons.at(tag)->size());
                bar->fontContainer()->scrollRectToVisible(inStrip, false);
            }
            // The interface file's wiring, as a click delivers it.
            QTest::mouseClick(buttons.at(tag), Qt::LeftButton);
            expected << tag;
        }
        QCOMPARE(reader.tags, expected);
        // Nothing reported without a block.
        bar->setBlock(nullptr);
        QTest::mouseClick(bar->btnReply(), Qt::LeftButton);
        QCOMPARE(reader.tags, expected);
    }

    void pressesOutsideReportOnce()
    {
        ReaderWindow reader;
        QVERIFY(reader.bar);
        QVERIFY(QTest::qWaitForWindowExposed(&reader.window));
        QTest::mouseClick(reader.bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));  // inside: no report
        QVERIFY(reader.tags.isEmpty());
        QTest::mouseClick(&reader.window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
        QTest::mouseClick(&reader.window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 100));
        QCOMPARE(reader.tags, QList<int>({ThreadToolBar::kOutsideTag}));
        QVERIFY(reader.bar->fireBlock());
    }

    void openingPanelAndArrows_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("offset");
        QTest::addColumn<qreal>("arrow1");
        QTest::addColumn<qreal>("arrow2");
        QTest::newRow("day: the second panel, both arrows") << false << kWidth << 1.0 << 1.0;
        QTest::newRow("night: the third panel, the left arrow") << true << kWidth + 190 << 0.0 << 1.0;
    }
    void openingPanelAndArrows()
    {
        QFETCH(bool, night);
        QFETCH(int, offset);
        QFETCH(qreal, arrow1);
        QFETCH(qreal, arrow2);
        Settings::defaultSetting()->setNight(night);
        ReaderWindow reader;
        QVERIFY(reader.bar);
        ScrollView *strip = reader.bar->fontContainer();
        QCOMPARE(strip->contentSize(), QSize(2 * kWidth + 190, 50));
        QCOMPARE(strip->contentOffset().x(), offset);
        QVERIFY(reader.bar->scroolIndicator1() && reader.bar->scroolIndicator2());
        // The arrows fade in over a second.
        QCOMPARE(opacity(reader.bar->scroolIndicator1()), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(opacity(reader.bar->scroolIndicator1()), arrow1, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(opacity(reader.bar->scroolIndicator2()), arrow2, 3000);
        const QPoint centre2 = strip->contentSubviewFrame(reader.bar->scroolIndicator2()).center();
        QCOMPARE(centre2.x(), night ? kWidth + 200 : kWidth + 8);
        if (!night) {
            QCOMPARE(strip->contentSubviewFrame(reader.bar->scroolIndicator1()).center().x(), 2 * kWidth - 8);
            // Dragging hides both until the strip rests again.
            reader.bar->scrollViewWillBeginDragging(strip);
            QCOMPARE(opacity(reader.bar->scroolIndicator1()), 0.0);
            QCOMPARE(opacity(reader.bar->scroolIndicator2()), 0.0);
        }
        QCOMPARE(reader.bar->brightnessSlider()->value(), reader.bar->brightnessSlider()->maximum());
    }

    void dayNightSwitchScrollsTheStrip()
    {
        ReaderWindow reader;
        QVERIFY(reader.bar);
        // The reader's answer to tag 9: the theme switches, the toolbar follows.
        reader.bar->setBlock([&](int tag) {
            reader.tags << tag;
            if (tag == 9) {
                Settings::defaultSetting()->setNight(!Settings::defaultSetting()->night());
                reader.bar->updateButtonColor();
            }
        });
        ScrollView *strip = reader.bar->fontContainer();
        QTest::mouseClick(reader.bar->btnModel(), Qt::LeftButton);
        QVERIFY(Settings::defaultSetting()->night());
        QTRY_COMPARE_WITH_TIMEOUT(strip->contentOffset().x(), kWidth + 185, 3000);
        QCOMPARE(reader.bar->btnModel()->text(), QStringLiteral("白天模式"));
        QTRY_COMPARE_WITH_TIMEOUT(opacity(reader.bar->scroolIndicator2()), 1.0, 3000);
        QCOMPARE(opacity(reader.bar->scroolIndicator1()), 0.0);

        QTest::mouseClick(reader.bar->btnModel(), Qt::LeftButton);
        QVERIFY(!Settings::defaultSetting()->night());
        QTRY_COMPARE_WITH_TIMEOUT(strip->contentOffset().x(), 0, 3000);
        QCOMPARE(reader.bar->btnModel()->text(), QStringLiteral("夜晚模式"));
        QTRY_COMPARE_WITH_TIMEOUT(opacity(reader.bar->scroolIndicator1()), 1.0, 3000);
        QCOMPARE(opacity(reader.bar->scroolIndicator2()), 0.0);
        QCOMPARE(strip->contentSubviewFrame(reader.bar->scroolIndicator1()).center().x(), kWidth - 10);
        QCOMPARE(reader.tags, QList<int>({9, 9}));
    }

    void stripTurnsByArrowsAndWheel()
    {
        ReaderWindow reader;
        QVERIFY(reader.bar);
        QVERIFY(QTest::qWaitForWindowExposed(&reader.window));
        ScrollView *strip = reader.bar->fontContainer();
        QCOMPARE(strip->contentOffset().x(), kWidth);
        // Each arrow is clicked where it rests once the strip has stopped.
        const auto arrowAt = [&](QWidget *arrow) { return strip->contentSubviewFrame(arrow).center().x(); };
        QTest::mouseClick(reader.bar->scroolIndicator1(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(arrowAt(reader.bar->scroolIndicator2()), kWidth + 200, 3000);
        QCOMPARE(strip->contentOffset().x(), kWidth + 190);
        QTest::mouseClick(reader.bar->scroolIndicator2(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(arrowAt(reader.bar->scroolIndicator2()), kWidth + 8, 3000);
        QCOMPARE(strip->contentOffset().x(), kWidth);
        QTest::mouseClick(reader.bar->scroolIndicator2(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(strip->contentOffset().x(), 0, 3000);
        // An arrow is no press outside, nor a button.
        QVERIFY(reader.tags.isEmpty());
        // A sideways wheel turn moves the strip too.
        const QPointF at(200, 25);
        QWheelEvent wheel(at, strip->mapToGlobal(at), QPoint(), QPoint(-240, 0), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip, &wheel);
        QVERIFY(strip->contentOffset().x() > 0);
    }

    void titlesAndPictures_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<bool>("favor");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("favorTitle");
        QTest::addColumn<QString>("favorPicture");
        QTest::addColumn<QString>("authorTitle");
        QTest::addColumn<QString>("authorPicture");
        QTest::addColumn<QString>("modelTitle");
        QTest::addColumn<QString>("modelPicture");
        QTest::newRow("day, a favourite, all posts")
            << false << true << false << "取消收藏" << "menu_btn_favor_s.png" << "只看楼主" << "menu_btn_view.png"
            << "夜晚模式" << "menu_btn_night.png";
        QTest::newRow("day, not a favourite, starter only")
            << false << false << true << "收藏帖子" << "menu_btn_favor.png" << "全部文章" << "menu_btn_view_s.png"
            << "夜晚模式" << "menu_btn_night.png";
        QTest::newRow("night, a favourite, starter only")
            << true << true << true << "取消收藏" << "menu_btn_favor_nt_s.png" << "全部文章" << "menu_btn_view_nt_s.png"
            << "白天模式" << "menu_btn_day_nt.png";
        QTest::newRow("night, neither")
            << true << false << false << "收藏帖子" << "menu_btn_favor_nt.png" << "只看楼主" << "menu_btn_view_nt.png"
            << "白天模式" << "menu_btn_day_nt.png";
    }
    void titlesAndPictures()
    {
        QFETCH(bool, night);
        QFETCH(bool, favor);
        QFETCH(bool, owner);
        QFETCH(QString, favorTitle);
        QFETCH(QString, favorPicture);
        QFETCH(QString, authorTitle);
        QFETCH(QString, authorPicture);
        QFETCH(QString, modelTitle);
        QFETCH(QString, modelPicture);
        Settings::defaultSetting()->setNight(night);
        ReaderWindow reader(favor, owner);
        QVERIFY(reader.bar);
        ThreadToolBar *bar = reader.bar;
        QCOMPARE(bar->favor(), favor);
        QCOMPARE(bar->owner(), owner);
        QCOMPARE(bar->btnFavor()->text(), favorTitle);
        QVERIFY_SHOWS(bar->btnFavor(), favorPicture);
        QCOMPARE(bar->btnAuthor()->text(), authorTitle);
        QVERIFY_SHOWS(bar->btnAuthor(), authorPicture);
        QCOMPARE(bar->btnModel()->text(), modelTitle);
        QVERIFY_SHOWS(bar->btnModel(), modelPicture);
        for (const auto &[button, stem] : plainButtons(bar))
            QVERIFY_SHOWS(button, plainFile(stem, night));
        // Titles in the theme's text colour, on the theme's second background.
        const QImage shot = bar->grab().toImage();
        QVERIFY(near(shot.pixelColor(5, 25), Settings::defaultSetting()->backgroundColor2()));
        int titlePixels = 0;
        const QRect favorCell = bar->btnFavor()->geometry();
        for (int y = favorCell.top() + 5; y < favorCell.bottom() - 5; ++y)
            for (int x = favorCell.left() + 5; x < favorCell.right() - 5; ++x)
                titlePixels += near(shot.pixelColor(x, y), Settings::defaultSetting()->frontColor());
        QVERIFY2(titlePixels > 20, qPrintable(QString::number(titlePixels)));
    }

    // The comparison of titlesAndPictures() holds where the machine rounds the other way, and
    // still tells each picture from the other state's (the selected favourite for the plain one)
    // and from the other theme's (day for night).
    void picturesToldApart_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<bool>("favor");
        QTest::addColumn<bool>("owner");
        QTest::newRow("day, a favourite, all posts") << false << true << false;
        QTest::newRow("day, not a favourite, starter only") << false << false << true;
        QTest::newRow("night, a favourite, starter only") << true << true << true;
        QTest::newRow("night, neither") << true << false << false;
    }
    void picturesToldApart()
    {
        QFETCH(bool, night);
        QFETCH(bool, favor);
        QFETCH(bool, owner);
        Settings::defaultSetting()->setNight(night);
        ReaderWindow reader(favor, owner);
        QVERIFY(reader.bar);
        ThreadToolBar *bar = reader.bar;
        struct Shown {
            QAbstractButton *button;
            QString picture;
            QStringList others;  // the other state's, the other theme's
        };
        QList<Shown> shown{
            {bar->btnFavor(), favorFile(night, favor), {favorFile(night, !favor), favorFile(!night, favor)}},
            {bar->btnAuthor(), authorFile(night, owner), {authorFile(night, !owner), authorFile(!night, owner)}},
            {bar->btnModel(), modelFile(night), {modelFile(!night)}}};
        for (const auto &[button, stem] : plainButtons(bar))
            shown.append({button, plainFile(stem, night), {plainFile(stem, !night)}});
        for (const Shown &one : shown) {
            const QImage picture = pictureOf(one.button);
            const QImage file = resourcePicture(one.picture);
            QVERIFY2(PictureMatch::same(picture, file), qPrintable(one.picture));
            // The picture as a machine that rounds the other way gives it back, every partly clear
            // pixel one step off: a comparison pixel for pixel fails there, this one holds.
            const QImage otherMachine = PictureMatch::roundedTheOtherWay(picture);
            QVERIFY2(otherMachine != file.convertToFormat(QImage::Format_ARGB32), qPrintable(one.picture));
            QVERIFY2(PictureMatch::same(otherMachine, file),
                     qPrintable(one.picture + QStringLiteral(": ") + PictureMatch::difference(otherMachine, file)));
            for (const QString &other : one.others) {
                QVERIFY2(!PictureMatch::same(picture, resourcePicture(other)),
                         qPrintable(QStringLiteral("%1 passes for %2").arg(one.picture, other)));
            }
        }
    }

    void backgroundSwatchesNamedAndTheOneInUseMarked_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<int>("inUse");
        for (const bool night : {false, true}) {
            for (int option = 0; option < 4; ++option)
                QTest::addRow("%s, option %d", night ? "night" : "day", option) << night << option;
        }
    }
    // Each swatch is filled with its reading background and named after its theme; the one in use
    // (at night: the day's background to come back to) is checked, ticked and ringed in a mark that
    // stands out on the sheet's ground, and only that one.
    void backgroundSwatchesNamedAndTheOneInUseMarked()
    {
        QFETCH(bool, night);
        QFETCH(int, inUse);
        Settings *settings = Settings::defaultSetting();
        settings->setThreadBKOption(inUse);
        settings->setNight(night);
        ReaderWindow reader;
        QVERIFY(reader.bar);
        const QList<QColor> colours = settings->threadBKColors();
        QCOMPARE(colours.size(), 4);
        const QList<QPushButton *> swatches{reader.bar->btnB1(), reader.bar->btnB2(), reader.bar->btnB3(), reader.bar->btnB4()};
        const QList<int> options{1, 2, 3, 0};
        const QStringList names{QStringLiteral("青竹居士"), QStringLiteral("仿古极客"), QStringLiteral("红粉佳人"), QStringLiteral("凡人百姓")};
        const QColor ground = reader.bar->backgroundColor();
        for (int i = 0; i < swatches.size(); ++i) {
            QPushButton *swatch = swatches.at(i);
            const bool marked = options.at(i) == inUse;
            const QString what = names.at(i);
            QCOMPARE(swatch->isChecked(), marked);
            QCOMPARE(swatch->text(), marked ? QStringLiteral("✓ ") + names.at(i) : names.at(i));
            QCOMPARE(swatch->accessibleName(), names.at(i));
            const QImage picture = swatch->grab().toImage();
            QVERIFY2(near(ContrastRatio::commonestColour(picture, picture.rect()), colours.at(options.at(i))), qPrintable(what));
            // The name reads on its background.
            const InkContrast name = InkContrast::measure(picture, picture.rect().adjusted(4, 4, -4, -4));
            QVERIFY2(name.ratio >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(what).arg(name.ratio)));
            // Every swatch's edge is seen on the sheet; the one in use is ringed three pixels deep
            // in a mark that stands out on the sheet and on the swatch alike, the others have a thin
            // outline with their own colour inside it.
            const QColor fill = colours.at(options.at(i));
            const QColor edge = picture.pixelColor(0, picture.height() / 2);
            QVERIFY2(ContrastRatio::between(edge, ground) >= 3.0, qPrintable(QStringLiteral("%1: %2 on %3").arg(what, edge.name(), ground.name())));
            const QColor inside = picture.pixelColor(2, picture.height() / 2);
            if (marked) {
                QVERIFY2(ContrastRatio::between(inside, ground) >= 3.0 && ContrastRatio::between(inside, fill) >= 3.0,
                         qPrintable(QStringLiteral("%1: ring %2 on %3 and %4").arg(what, inside.name(), ground.name(), fill.name())));
            } else {
                QVERIFY2(near(inside, fill), qPrintable(QStringLiteral("%1: %2").arg(what, inside.name())));
            }
        }
    }

    // A swatch chosen from the keyboard (Tab to it, Space) takes the mark; the old one loses it.
    void chosenSwatchTakesTheMark()
    {
        ReaderWindow reader;
        QVERIFY(reader.bar);
        // The reader's answer to a swatch: the background it names.
        reader.bar->setBlock([](int tag) {
            if (BackgroundSwatches::optionOfTag(tag) >= 0)
                Settings::defaultSetting()->setThreadBKOption(BackgroundSwatches::optionOfTag(tag));
        });
        QApplication::setActiveWindow(&reader.window);
        QVERIFY(QTest::qWaitForWindowActive(&reader.window));
        QVERIFY(reader.bar->btnB4()->isChecked());
        QPushButton *bamboo = reader.bar->btnB1();
        reader.bar->fontContainer()->scrollRectToVisible(QRect(0, 0, kWidth, ThreadToolBar::kStripHeight), false);
        bamboo->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(bamboo->hasFocus());
        QTest::keyClick(bamboo, Qt::Key_Space);
        QCOMPARE(Settings::defaultSetting()->threadBKOption(), qint64(1));
        QVERIFY(bamboo->isChecked());
        QVERIFY(bamboo->text().startsWith(QStringLiteral("✓")));
        QVERIFY(!reader.bar->btnB4()->isChecked());
        QCOMPARE(reader.bar->btnB4()->text(), QStringLiteral("凡人百姓"));
        // Chosen elsewhere (the settings' 界面风格), the mark follows too.
        Settings::defaultSetting()->setThreadBKOption(3);
        QVERIFY(reader.bar->btnB3()->isChecked());
        QVERIFY(!bamboo->isChecked());
    }

    void fontMarker()
    {
        Settings::defaultSetting()->setFontType(2);
        ReaderWindow reader;
        QVERIFY(reader.bar);
        QWidget *marker = reader.bar->fontIndicator();
        const auto centreOf = [&](QWidget *button) {
            return button->parentWidget()->mapTo(marker->parentWidget(), button->geometry().center()).x();
        };
        // Placed at once for the font setting.
        QCOMPARE(marker->geometry().center().x(), centreOf(reader.bar->f3()));
        reader.bar->updateFont(6);
        QTRY_COMPARE_WITH_TIMEOUT(marker->geometry().center().x(), centreOf(reader.bar->f1()), 2000);
        reader.bar->updateFont(5);
        reader.bar->updateFont(9);
        // Every move they could have started has ended.
        QVERIFY(PendingSteps::settle(reader.bar));
        QCOMPARE(marker->geometry().center().x(), centreOf(reader.bar->f1()));
    }

    void gridLines_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void gridLines()
    {
        QFETCH(bool, night);
        Settings::defaultSetting()->setNight(night);
        ReaderWindow reader;
        QVERIFY(reader.bar);
        for (QWidget *child : reader.bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->hide();  // the lines alone
        const QImage shot = reader.bar->grab().toImage();
        const QColor line = Settings::defaultSetting()->borderColor();
        const QColor background = Settings::defaultSetting()->backgroundColor2();
        const int w = kWidth;
        // Edges, the two horizontal thirds, the two vertical thirds of the upper two rows.
        for (const QPoint at : {QPoint(0, 75), QPoint(w - 1, 125), QPoint(300, 0), QPoint(300, 50), QPoint(300, 100),
                                QPoint(w / 3, 20), QPoint(2 * w / 3, 70)})
            QVERIFY2(near(shot.pixelColor(at), line),
                     qPrintable(QStringLiteral("%1,%2: %3").arg(at.x()).arg(at.y()).arg(shot.pixelColor(at).name())));
        // The strip's row has no vertical lines; the cells are empty.
        for (const QPoint at : {QPoint(w / 3, 125), QPoint(2 * w / 3, 125), QPoint(128, 25), QPoint(600, 75)})
            QVERIFY2(near(shot.pixelColor(at), background), qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    }

    void toolbarScreenshot_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void toolbarScreenshot()
    {
        QFETCH(bool, night);
        Settings::defaultSetting()->setNight(night);
        ReaderWindow reader(true, false);
        QVERIFY(reader.bar);
        QVERIFY(QTest::qWaitForWindowExposed(&reader.window));
        QTRY_COMPARE_WITH_TIMEOUT(opacity(reader.bar->scroolIndicator2()), 1.0, 3000);
        const QImage shot = reader.window.grab().toImage();
        QVERIFY(shot.save(QStringLiteral("/tmp/molan-toolbar-%1.png").arg(night ? QStringLiteral("night") : QStringLiteral("day"))));
    }

    void shareItemEmptiness_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("empty");
        QTest::newRow("nothing") << QString() << false << true;
        QTest::newRow("empty text, no picture") << "" << false << true;
        QTest::newRow("picture without text") << QString() << true << false;
        QTest::newRow("text without picture") << "标题\nhttp://bbs.molan.test/post-free-4508816-1.shtml" << false << false;
        QTest::newRow("both") << "选中的文字" << true << false;
    }
    void shareItemEmptiness()
    {
        QFETCH(QString, text);
        QFETCH(bool, picture);
        QFETCH(bool, empty);
        WBShareItem item;
        item.setMContent(text);
        if (picture) {
            QImage image(4, 3, QImage::Format_RGB32);
            image.fill(Qt::green);
            item.setMImage(image);
        }
        QCOMPARE(item.isNULL(), empty);
    }
};

MOLAN_TEST_MAIN(TestThreadToolBar)
#include "tst_thread_toolbar.moc"
