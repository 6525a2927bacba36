#include "foundation/Common/CPopoverManager.h"
#include "foundation/Common/ClearPopView.h"
#include "foundation/Common/ComicPopoverBackgroundView.h"
#include "foundation/Common/Line.h"
#include "MolanTest.h"
#include "foundation/Common/NLPageControl.h"
#include "foundation/Common/NavigationView.h"
#include "foundation/Common/NavigtionTitleButton.h"
#include "platform/PopoverController.h"
#include "platform/ViewController.h"
#include "foundation/Common/SegmentView.h"
#include "services/Settings.h"
#include "foundation/Common/StyleCell.h"
#include "foundation/Common/ToolBarView.h"
#include "foundation/EXLib/UIKit-EX/UIImage+Stretchable.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/VLTableViewCell.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

// Saves a picture for a person to look at when MOLAN_SHOTS_DIR names a folder.
void keep(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("MOLAN_SHOTS_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QImage render(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The pixels of a row that are exactly `color`, as x positions.
QList<int> pixelsOfColour(const QImage &image, int y, const QColor &color)
{
    QList<int> xs;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y).rgb() == color.rgb())
            xs.append(x);
    }
    return xs;
}

QList<int> expectedDashes(int from, int to)
{
    QList<int> xs;
    for (int x = from; x < to; ++x) {
        if ((x - from) % 4 < 2)
            xs.append(x);
    }
    return xs;
}

// The theme is shared; every test leaves it by day.
struct DayTheme {
    DayTheme() { Settings::defaultSetting()->setNight(false); }
    ~DayTheme() { Settings::defaultSetting()->setNight(false); }
};

} // namespace

class TestCellsWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void separatorIsADashedHairlineInsetByEight_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void separatorIsADashedHairlineInsetByEight()
    {
        QFETCH(bool, night);
        DayTheme theme;
        Settings::defaultSetting()->setNight(night);
        VLTableViewCell cell;
        cell.resize(320, 44);
        cell.updateBackground();
        QCOMPARE(cell.startPoint(), QPointF(8, 44));
        QCOMPARE(cell.endPoint(), QPointF(312, 44));

        const QImage image = render(&cell);
        keep(image.scaled(image.size() * 3), night ? QStringLiteral("cell-night") : QStringLiteral("cell-day"));
        const QColor separator = Settings::defaultSetting()->seperateColor();
        QCOMPARE(pixelsOfColour(image, 43, separator), expectedDashes(8, 312));
        // Unantialiased: the dashes' neighbours are the plain background, no blend.
        const QColor background = Settings::defaultSetting()->backgroundColor2();
        QCOMPARE(image.pixelColor(10, 43).rgb(), background.rgb());
        QCOMPARE(image.pixelColor(8, 42).rgb(), background.rgb());
        QCOMPARE(image.pixelColor(4, 43).rgb(), background.rgb());
        QCOMPARE(image.pixelColor(315, 43).rgb(), background.rgb());
    }

    void themeChangeRecoloursTheCell()
    {
        DayTheme theme;
        VLTableViewCell cell;
        cell.resize(320, 44);
        cell.updateBackground();
        const QColor daySeparator = Settings::defaultSetting()->seperateColor();
        Settings::defaultSetting()->setNight(true);
        QVERIFY(Settings::defaultSetting()->seperateColor() != daySeparator);
        cell.updateBackground();
        const QImage image = render(&cell);
        QCOMPARE(image.pixelColor(8, 43).rgb(), Settings::defaultSetting()->seperateColor().rgb());
        QCOMPARE(image.pixelColor(100, 20).rgb(), Settings::defaultSetting()->backgroundColor2().rgb());
        QVERIFY(cell.selectedBackgroundView());
        QCOMPARE(cell.selectedBackgroundView()->palette().color(QPalette::Window),
                 Settings::defaultSetting()->hightLightColor());
    }

    void theLineStaysBehindTheContent()
    {
        VLTableViewCell cell;
        cell.resize(320, 44);
        QVERIFY(cell.line());
        QCOMPARE(cell.line()->cell(), &cell);
        auto *label = new QLabel(QStringLiteral("row"), cell.contentView());
        label->show();
        auto stack = cell.contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(stack.first(), cell.line());
        QVERIFY(stack.indexOf(label) > 0);
        QVERIFY(cell.line()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(cell.line()->geometry(), cell.contentView()->rect());

        // Set up again after losing its place, the same line goes back behind everything.
        Line *line = cell.line();
        line->setParent(nullptr);
        cell.initCommon();
        QCOMPARE(cell.line(), line);
        stack = cell.contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(stack.first(), line);
        cell.resize(500, 60);
        QCOMPARE(line->geometry(), cell.contentView()->rect());
    }

    void styleCellBlock()
    {
        DayTheme theme;
        StyleCell cell;
        cell.awakeFromNib();
        QCOMPARE(cell.blockRect(QRectF(0, 0, 320, 44)), QRectF(8, 8, 304, 35));
        QCOMPARE(cell.blockColor(), Settings::defaultSetting()->blockColor());
        QCOMPARE(cell.blockSelectColor(), Settings::defaultSetting()->hightLightColor());
        QCOMPARE(cell.borderColor(), Settings::defaultSetting()->borderColor());
        cell.setBorderColor(QColor());
        cell.setBlockColor(QColor(0x33, 0x66, 0x99));
        cell.resize(320, 44);
        QImage image = render(&cell);
        keep(image, QStringLiteral("stylecell"));
        QCOMPARE(image.pixelColor(8, 8).rgb(), cell.blockColor().rgb());
        QCOMPARE(image.pixelColor(311, 42).rgb(), cell.blockColor().rgb());
        QVERIFY(image.pixelColor(7, 8).rgb() != cell.blockColor().rgb());
        QVERIFY(image.pixelColor(8, 43).rgb() != cell.blockColor().rgb());
        cell.setBlockSelectColor(QColor(Qt::red));
        cell.setHighlighted(true);
        image = render(&cell);
        QCOMPARE(image.pixelColor(100, 20).rgb(), QColor(Qt::red).rgb());
    }

    void titleButton()
    {
        DayTheme theme;
        QObject target;
        QList<bool> statesSeen;
        auto *button = NavigtionTitleButton::navigationTitleButtonWithString(
            QStringLiteral("版块"), &target, [&](NavigtionTitleButton *b) { statesSeen << b->menuDown(); });
        std::unique_ptr<NavigtionTitleButton> owner(button);
        QCOMPARE(button->text(), QStringLiteral("  版块     "));
        QVERIFY(button->menuDown());
        // On a tablet a title without colour is white 0.4.
        QCOMPARE(button->titleColor(), QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f));
        QCOMPARE(button->arrowImageName(), QStringLiteral("nav_title_down.png"));
        QCOMPARE(NavigtionTitleButton::arrowRect(QSizeF(100, 44)), QRectF(90, 16, 12, 12));

        button->resize(button->width() + 20, 44);
        keep(render(button), QStringLiteral("title-button-down"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(statesSeen, QList<bool>{false});  // the action runs after the arrow flipped
        QCOMPARE(button->arrowImageName(), QStringLiteral("nav_title_up.png"));
        keep(render(button), QStringLiteral("title-button-up"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(statesSeen, (QList<bool>{false, true}));
        Settings::defaultSetting()->setNight(true);
        QCOMPARE(button->arrowImageName(), QStringLiteral("nav_title_down_nt.png"));

        auto *coloured = NavigtionTitleButton::navigationTitleButtonWithString(QStringLiteral("x"), QColor(Qt::blue),
                                                                               false, nullptr, {});
        std::unique_ptr<NavigtionTitleButton> owner2(coloured);
        QVERIFY(!coloured->menuDown());
        QCOMPARE(coloured->titleColor(), QColor(Qt::blue));
        coloured->updateTitleColor(QColor());
        QCOMPARE(coloured->titleColor(), QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f));
    }

    void barBackgrounds_data()
    {
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<int>("lineRow");
        QTest::newRow("navigation view") << true << 43;
        QTest::newRow("tool bar view") << false << 0;
    }
    void barBackgrounds()
    {
        QFETCH(bool, navigation);
        QFETCH(int, lineRow);
        DayTheme theme;
        std::unique_ptr<QWidget> bar(navigation ? static_cast<QWidget *>(new NavigationView)
                                                : static_cast<QWidget *>(new ToolBarView));
        bar->resize(200, 44);
        const QImage image = render(bar.get());
        keep(image, navigation ? QStringLiteral("navigation-view") : QStringLiteral("toolbar-view"));
        const Settings *settings = Settings::defaultSetting();
        QCOMPARE(image.pixelColor(100, 20).rgb(), settings->backgroundColor().rgb());
        QCOMPARE(pixelsOfColour(image, lineRow, settings->navLine()).size(), 200);
        QCOMPARE(pixelsOfColour(image, navigation ? 0 : 43, settings->navLine()).size(), 0);
    }

    void segmentOutlineIsNotchedAtTheLastFocus()
    {
        DayTheme theme;
        SegmentView view;
        view.resize(300, 40);
        QVERIFY(!view.hasOutline());
        view.focusOn(50);
        view.focusOn(200);
        const QPainterPath outline = view.outline();
        QCOMPARE(outline, SegmentView::outlinePath(QSizeF(300, 40), 200));
        QCOMPARE(outline.elementCount(), 7);
        QCOMPARE(QPointF(outline.elementAt(3)), QPointF(200, 35));
        QCOMPARE(QPointF(outline.elementAt(2)), QPointF(194, 40));
        QCOMPARE(QPointF(outline.elementAt(4)), QPointF(206, 40));

        const QImage image = render(&view);
        keep(image.scaled(image.size() * 2), QStringLiteral("segment-view"));
        const QColor fill = Settings::defaultSetting()->backgroundColor2();
        QCOMPARE(image.pixelColor(150, 20).rgb(), fill.rgb());
        QCOMPARE(image.pixelColor(50, 37).rgb(), fill.rgb());  // no notch at the first focus
        QVERIFY(image.pixelColor(200, 37).rgb() != fill.rgb());  // the notch
    }

    void pageDotsSitCentred()
    {
        NLPageControl control;
        control.resize(100, 20);
        control.setNumberOfPages(5);
        QCOMPARE(control.rectForNumberOfPages(0), QRectF(30, 6, 6, 6));
        QCOMPARE(control.rectForNumberOfPages(4), QRectF(62, 6, 6, 6));
        QCOMPARE(control.RectForPointList(), QRectF(30, 6, 40, 8));
        QVERIFY(control.rectForNumberOfPages(-1).isNull());
        QVERIFY(control.rectForNumberOfPages(5).isNull());

        control.setCurrentPage(1);
        control.setRoundColor(QColor(0, 0, 255));
        control.setMCurrentRoundColor(QColor(255, 0, 0));
        const QImage image = render(&control);
        keep(image.scaled(image.size() * 4), QStringLiteral("page-dots"));
        for (int page = 0; page < 5; ++page) {
            const QPoint centre = control.rectForNumberOfPages(page).center().toPoint();
            QCOMPARE(image.pixelColor(centre).rgb(), (page == 1 ? QColor(255, 0, 0) : QColor(0, 0, 255)).rgb());
        }
        QCOMPARE(image.pixelColor(37, 9), image.pixelColor(2, 2));  // the gap between two dots is background
        const QImage none = [] {
            NLPageControl empty;
            empty.resize(100, 20);
            return render(&empty);
        }();
        QCOMPARE(none.pixelColor(50, 10), none.pixelColor(2, 2));
    }

    void pageDotsDefaultColours()
    {
        NLPageControl control;
        QCOMPARE(control.roundColor(), QColor::fromRgbF(1 / 255.0f, 190 / 255.0f, 78 / 255.0f, 0.2f));
        QCOMPARE(control.mCurrentRoundColor(), QColor::fromRgbF(1 / 255.0f, 190 / 255.0f, 78 / 255.0f, 1.0f));
        QCOMPARE(control.numberOfPages(), 0);
        QVERIFY(!control.hidesForSinglePage());
    }

    void tapsOnThePageDots_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QPoint>("tap");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("sent");
        QTest::newRow("right of the dot") << 2 << QPoint(90, 10) << 3 << 1;
        QTest::newRow("left of the dot") << 2 << QPoint(5, 10) << 1 << 1;
        QTest::newRow("on the dot") << 2 << QPoint(48, 9) << 2 << 1;
        QTest::newRow("right on the last page") << 4 << QPoint(95, 10) << 4 << 1;
        QTest::newRow("left on the first page") << 0 << QPoint(2, 10) << 0 << 1;
    }
    void tapsOnThePageDots()
    {
        QFETCH(int, current);
        QFETCH(QPoint, tap);
        QFETCH(int, expected);
        QFETCH(int, sent);
        NLPageControl control;
        control.resize(100, 20);
        control.setNumberOfPages(5);
        control.setCurrentPage(current);
        QSignalSpy changed(&control, &NLPageControl::valueChanged);
        QTest::mouseClick(&control, Qt::LeftButton, {}, tap);
        QCOMPARE(control.currentPage(), expected);
        QCOMPARE(int(changed.count()), sent);
        // A touch that ends outside the control changes and sends nothing.
        control.endTrackingWithTouch(QPointF(150, 10));
        QCOMPARE(control.currentPage(), expected);
        QCOMPARE(int(changed.count()), sent);
    }

    void onePopoverAtATimeThroughTheHolder()
    {
        Window window;
        auto *root = new ViewController;
        window.setRootViewController(root);
        window.resize(1024, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        CPopoverManager *holder = CPopoverManager::instance();
        QCOMPARE(CPopoverManager::instance(), holder);
        QPointer<PopoverController> a = new PopoverController(new ViewController);
        QPointer<PopoverController> b = new PopoverController(new ViewController, &window);
        QSignalSpy aClosed(a.data(), &PopoverController::popoverClosed);

        a->presentPopoverFromRect(QRect(500, 300, 20, 20), root->view(), PopoverController::ArrowAny, false);
        holder->setCurrentPopoverController(a);
        QCOMPARE(holder->currentPopoverController(), a.data());
        // Held again: neither dismissed nor shown anew.
        holder->setCurrentPopoverController(a);
        QVERIFY(a->isPopoverVisible());
        QCOMPARE(int(aClosed.count()), 0);

        b->presentPopoverFromRect(QRect(100, 100, 20, 20), root->view(), PopoverController::ArrowAny, false);
        holder->setCurrentPopoverController(b);
        QCOMPARE(holder->currentPopoverController(), b.data());
        QVERIFY(!a->isPopoverVisible());
        // A had no owner but the holder: let go of, it goes.
        QTRY_VERIFY(!a);
        QVERIFY(b->isPopoverVisible());
        keep(render(&window), QStringLiteral("popover-held"));

        holder->setCurrentPopoverController(nullptr);
        QVERIFY(!holder->currentPopoverController());
        QTRY_VERIFY(!b->isPopoverVisible());
        QVERIFY(b);  // owned by the window, not by the holder
        holder->setCurrentPopoverController(nullptr);
        QVERIFY(!holder->currentPopoverController());
    }

    void clearPopoverBackground()
    {
        DayTheme theme;
        QCOMPARE(ClearPopView::contentViewInsets(), QMargins(0, 0, 1, 0));
        QCOMPARE(ClearPopView::arrowHeight(), 0.0);
        QCOMPARE(ClearPopView::arrowBase(), 0.0);
        QVERIFY(!ClearPopView::wantsDefaultContentAppearance());
        ClearPopView background;
        QCOMPARE(background.borderColor(), Settings::defaultSetting()->borderColor());
        QCOMPARE(background.borderWidth(), 0.6);
        QCOMPARE(background.shadowColor().alpha(), 0);

        Window window;
        auto *root = new ViewController;
        window.setRootViewController(root);
        window.resize(1024, 768);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *popover = new PopoverController(new ViewController, &window);
        ClearPopView::applyTo(popover);
        popover->presentPopoverFromRect(QRect(500, 300, 20, 20), root->view(), PopoverController::ArrowAny, false);
        QVERIFY(popover->isPopoverVisible());
        QCOMPARE(popover->popoverArrowDirection(), 0);
        const QImage image = render(&window);
        keep(image, QStringLiteral("clear-popover"));
        // No shadow: just outside the box the window shows as it is.
        const QRect box = popover->popoverFrame();
        const QColor outside = image.pixelColor(box.left() - 30, box.bottom() + 30);
        QCOMPARE(image.pixelColor(box.center().x(), box.bottom() + 3), outside);
        popover->dismissPopoverAnimated(false);
    }

    void comicPopoverBackground()
    {
        QCOMPARE(ComicPopoverBackgroundView::contentViewInsets(), QMargins(10, 0, 0, 0));
        QCOMPARE(ComicPopoverBackgroundView::arrowHeight(), 30.0);
        QCOMPARE(ComicPopoverBackgroundView::arrowBase(), 42.0);
        QWidget host;
        host.resize(300, 500);
        host.show();
        auto *background = new ComicPopoverBackgroundView(&host);
        background->resize(host.size());
        background->show();
        QCOMPARE(background->imageView()->geometry(), QRect(0, 0, 310, 510));
        host.resize(200, 600);
        QCOMPARE(background->imageView()->geometry(), QRect(0, 0, 210, 610));
        QVERIFY(!background->imageView()->pixmap().isNull());
        QCOMPARE(background->imageView()->pixmap().size(), QSize(210, 610));
        keep(render(&host), QStringLiteral("comic-popover"));
    }

    void interfaceFilesCanNameTheViews_data()
    {
        QTest::addColumn<QString>("className");
        for (const char *name : {"VLTableViewCell", "StyleCell", "NavigationView", "ToolBarView", "SegmentView",
                                 "NLPageControl"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void interfaceFilesCanNameTheViews()
    {
        QFETCH(QString, className);
        std::unique_ptr<QWidget> widget(UiClassRegistry::createWidget(className));
        QVERIFY(widget);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    }

    void stretchingKeepsTheCaps()
    {
        // A 3 × 3 picture: red corners and edges, a green centre that is the stretched part.
        QImage picture(3, 3, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        picture.setPixelColor(1, 1, Qt::green);
        const QImage out = UIImage_Stretchable::stretched(QPixmap::fromImage(picture), 1, 1, QSize(10, 8)).toImage();
        QCOMPARE(out.size(), QSize(10, 8));
        QCOMPARE(out.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(out.pixelColor(9, 7), QColor(Qt::red));
        QCOMPARE(out.pixelColor(5, 0), QColor(Qt::red));
        QCOMPARE(out.pixelColor(1, 1), QColor(Qt::green));
        QCOMPARE(out.pixelColor(8, 6), QColor(Qt::green));
        QVERIFY(UIImage_Stretchable::stretched(QPixmap(), 1, 1, QSize(4, 4)).isNull());
    }
};

MOLAN_TEST_MAIN(TestCellsWidgets)
#include "tst_cells_widgets.moc"
