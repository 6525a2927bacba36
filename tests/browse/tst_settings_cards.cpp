// The settings cards drawn on pixels (outline, corner mark, highlight and its linger, the rows that
// never highlight, night colours), their labels, and the badge and brightness rows.
#include "MolanTest.h"

#include "screens/browse/AdjustBrightCell.h"
#include "screens/browse/BadgedCell.h"
#include "BrowseTesting.h"
#include "screens/browse/ButtonCell.h"
#include "services/Settings.h"
#include "screens/browse/SliderCell.h"
#include "platform/Slider.h"
#include "screens/browse/StyleGroupCell.h"
#include "platform/Switch.h"
#include "screens/browse/SwitchCell.h"
#include "platform/TableView.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"
#include "screens/browse/TextFieldCell.h"
#include "foundation/Common/Utility.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Near enough: unantialiased fills and strokes come out exact, but leave room for rounding.
bool sameColour(QColor a, QColor b)
{
    // Each channel may differ by 2, so 200 matches 202 but not 203. Alpha is not compared.
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

QString describe(QColor c) { return c.name(); }

// A macro rather than a function, so that a failure returns from the test itself and reports the
// test's own line. Both arguments are written out twice and may be evaluated more than once, so
// they must have no side effects; taking another picture of the same widget is fine.
#define QCOMPARE_COLOUR(actual, expected)                                                                          \
    QVERIFY2(sameColour((actual), (expected)),                                                                     \
             qPrintable(QStringLiteral("%1 is not %2").arg(describe(actual), describe(expected))))

// The coordinates are image pixels. They equal widget points only at a device pixel ratio of 1,
// which the fixed sample points below count on.
QColor at(const QImage &image, int x, int y) { return image.pixelColor(x, y); }

// A card alone in a window of its own at the table's width.
template <class Cell>
std::unique_ptr<Cell> shownCard(Cell *cell, int groupType, int groupStyle = 0)
{
    // The returned pointer owns the card from the first line, so a test that stops early still
    // frees it. The size is fixed at 320 by 44 because the tests sample pixels by number: the
    // card's sides fall at x 8 and 312, its last line at y 43.
    std::unique_ptr<Cell> owned(cell);
    owned->resize(320, 44);
    owned->setGroupType(groupType);
    owned->setGroupStyle(groupStyle);
    owned->show();
    return owned;
}

// grab() renders the widget and its children directly, so a picture can be taken without waiting
// for the window to be exposed. Each call draws afresh and shows the state of that moment.
QImage picture(QWidget *widget) { return widget->grab().toImage(); }

// A settings-like table: a section of one button card, a section of three (button, switch,
// slider) and a section of one switch.
class CardTable : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView *) override { return 3; }
    // The sections hold 1, 3 and 1 rows, five in all. The group types below and the loop in
    // sectionsLookLikeBoxes() both read the counts from here.
    int tableViewNumberOfRowsInSection(TableView *, int section) override { return section == 1 ? 3 : 1; }
    int tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &) override { return 44; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        StyleGroupCell *cell = nullptr;
        // In the middle section the row number is the kind: 0 button, 1 switch, 2 slider. The
        // single row of section 0 is a button and that of section 2 a switch.
        const int kind = path.section == 1 ? path.row : (path.section == 0 ? 0 : 1);
        if (kind == 0) {
            ButtonCell *button = ButtonCell::loadFromNib();
            button->titleLabel()->setText(path.section == 0 ? QStringLiteral("用户中心") : QStringLiteral("字体大小"));
            button->valueLabel()->setText(path.section == 0 ? QStringLiteral("未登录") : QStringLiteral("中"));
            cell = button;
        } else if (kind == 1) {
            SwitchCell *toggle = SwitchCell::loadFromNib();
            toggle->titleLabel()->setText(path.section == 2 ? QStringLiteral("开启黑名单") : QStringLiteral("自动下载图片"));
            toggle->switchBtn()->setOn(path.section == 1);
            cell = toggle;
        } else {
            SliderCell *slider = SliderCell::loadFromNib();
            slider->titleLabel()->setText(QStringLiteral("文字亮度"));
            // The range goes in before the value, because the slider cuts a value to the range it
            // has at that moment.
            slider->valueSlider()->setRange(0.3f, 0.7f);
            slider->valueSlider()->setFloatValue(0.5f);
            cell = slider;
        }
        // Type 1 closes the box at the bottom and belongs to the last row of a section: in section
        // 1 rows 0 and 1 get 0 and row 2 gets 1. The row count ignores its table argument, so a
        // null one will do here.
        cell->setGroupType(path.row == tableViewNumberOfRowsInSection(nullptr, path.section) - 1 ? 1 : 0);
        // Style 1 draws the red corner, so in this table the mark appears on the first section's
        // card alone.
        cell->setGroupStyle(path.section == 0 ? 1 : 0);
        // Labels take their theme colours on a refresh, not on drawing, so a new cell needs one
        // before it is handed to the table.
        cell->refresh();
        return cell;
    }
};

} // namespace

class TestSettingsCards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The settings object is shared by the whole process. A test that turns night on may leave it
    // on, since the next one starts here with day colours.
    void init() { Settings::defaultSetting()->setNight(false); }
    void cleanupTestCase() { Settings::defaultSetting()->setNight(false); }

    void outlineFollowsTheGroupType_data()
    {
        QTest::addColumn<int>("groupType");
        QTest::addColumn<bool>("sides");
        QTest::addColumn<bool>("bottom");
        // Type 0 leaves the bottom open, type 1 draws all four edges, and a value that is neither,
        // such as 7, draws no outline at all.
        QTest::newRow("inside a section") << 0 << true << false;
        QTest::newRow("last of a section") << 1 << true << true;
        QTest::newRow("other value") << 7 << false << false;
    }
    void outlineFollowsTheGroupType()
    {
        QFETCH(int, groupType);
        QFETCH(bool, sides);
        QFETCH(bool, bottom);
        const Settings *settings = Settings::defaultSetting();
        auto card = shownCard(new StyleGroupCell, groupType);
        const QImage image = picture(card.get());
        const QColor border = settings->borderColor();
        const QColor plain = settings->backgroundColor2();
        // If the two colours were nearly equal, every edge check below would give the same answer
        // with or without an outline.
        QVERIFY(!sameColour(border, plain));

        // Left, top and right edges of the card, 8 points in from the row's sides.
        QCOMPARE(sameColour(at(image, 8, 22), border), sides);
        // The top edge goes with `sides`: it is drawn for both known types, also for a card in the
        // middle of a section.
        QCOMPARE(sameColour(at(image, 160, 0), border), sides);
        QCOMPARE(sameColour(at(image, 312, 22), border), sides);
        // A row of 44 points ends at y 43, which is where the closing line lies.
        QCOMPARE(sameColour(at(image, 160, 43), border), bottom);
        // Outside the card and inside it: the table's background, no separator of the base row.
        QCOMPARE_COLOUR(at(image, 3, 22), plain);
        // x 316 is right of the card's edge at 312, so even a closed card must leave the bottom
        // line clear here.
        QCOMPARE_COLOUR(at(image, 316, 43), plain);
        QCOMPARE_COLOUR(at(image, 160, 22), plain);
        // With a closed box this pixel belongs to the outline, so it can be expected plain only
        // when the bottom is open.
        if (!bottom)
            QCOMPARE_COLOUR(at(image, 100, 43), plain);
    }

    void redCornerOnlyForStyleOne()
    {
        // Both cards are of group type 1, so the style is the one thing that can account for a
        // difference between the pictures.
        auto marked = shownCard(new StyleGroupCell, 1, 1);
        auto plain = shownCard(new StyleGroupCell, 1, 0);
        const QImage withMark = picture(marked.get());
        const QImage without = picture(plain.get());
        // Measured from the card's corner at (8, 0), the red samples lie at (4, 4) and (1, 16),
        // and the one that must stay clear at (16, 12). Together they pin the triangle to the top
        // left corner.
        QCOMPARE_COLOUR(at(withMark, 12, 4), QColor(Qt::red));
        QCOMPARE_COLOUR(at(withMark, 9, 16), QColor(Qt::red));
        // The triangle's far side: beyond the diagonal there is no red.
        QVERIFY(!sameColour(at(withMark, 24, 12), Qt::red));
        QVERIFY(!sameColour(at(without, 12, 4), Qt::red));
    }

    void sectionsLookLikeBoxes()
    {
        TableView table;
        CardTable cards;
        table.setDataSource(&cards);
        table.setDelegate(&cards);
        table.setBackgroundColor(Settings::defaultSetting()->backgroundColor2());
        table.resize(320, 400);
        table.show();
        // The reload comes after the data source, the delegate and the size are set, as the cells
        // are built from them.
        table.reloadData();
        QVERIFY(QTest::qWaitForWindowExposed(&table));

        QList<StyleGroupCell *> rows;
        // Flattens the sections into one list, top to bottom. The cells are borrowed from the
        // table and must not outlive it. Five rows of 44 take 220 of the 400 points of height.
        for (int section = 0; section < 3; ++section) {
            for (int row = 0; row < cards.tableViewNumberOfRowsInSection(&table, section); ++row) {
                auto *cell = qobject_cast<StyleGroupCell *>(table.cellForRowAtIndexPath(IndexPath(section, row)));
                QVERIFY(cell);
                rows << cell;
            }
        }
        QCOMPARE(rows.size(), 5);
        // One entry for each flattened row, 1 where the box is closed: the lone card, then two
        // open ones and a closed one, then the last lone card.
        const QList<int> closed{1, 0, 0, 1, 1};
        const QColor border = Settings::defaultSetting()->borderColor();
        for (int i = 0; i < rows.size(); ++i) {
            const QImage image = picture(rows.at(i));
            QCOMPARE(sameColour(at(image, 160, image.height() - 1), border), bool(closed.at(i)));
        }
        BrowseTesting::keep(table.grab().toImage(), QStringLiteral("settings-cards-day"));
    }

    void highlightLingersAfterTheClick()
    {
        const Settings *settings = Settings::defaultSetting();
        auto card = shownCard(ButtonCell::loadFromNib(), 1);
        QVERIFY(card);
        // Pressed and sampled at the same point, which lies inside the card and above its bottom
        // line at y 43.
        const QPoint inside(160, 38);
        QTest::mousePress(card.get(), Qt::LeftButton, {}, inside);
        // The press alone must colour the card, before any release.
        QCOMPARE_COLOUR(at(picture(card.get()), 160, 38), settings->hightLightColor());
        QTest::mouseRelease(card.get(), Qt::LeftButton, {}, inside);
        // The highlight has ended, but the card keeps its colour a moment longer.
        QVERIFY(!card->isHighlighted());
        QVERIFY(card->showsHighlight());
        QCOMPARE_COLOUR(at(picture(card.get()), 160, 38), settings->hightLightColor());
        // The clock starts after the release and a further picture, so it measures a little less
        // than the whole linger. The colour has to stay at least 150 ms beyond this point and be
        // gone within the 2 seconds of the wait.
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(!card->showsHighlight(), 2000);
        QVERIFY(clock.elapsed() >= 150);
        QCOMPARE_COLOUR(at(picture(card.get()), 160, 38), settings->backgroundColor2());
    }

    void switchAndSliderRowsNeverHighlight()
    {
        const QColor plain = Settings::defaultSetting()->backgroundColor2();
        auto toggle = shownCard(SwitchCell::loadFromNib(), 1);
        auto slider = shownCard(SliderCell::loadFromNib(), 1);
        // The casts give both cards one common pointer type, which the list needs before the loop
        // can run over it.
        for (StyleGroupCell *cell : {static_cast<StyleGroupCell *>(toggle.get()), static_cast<StyleGroupCell *>(slider.get())}) {
            // Six points inside the card's left edge at 8. The press is sent to the cell itself,
            // not to its switch or slider.
            const QPoint onTheCard(14, 38);
            QTest::mousePress(cell, Qt::LeftButton, {}, onTheCard);
            QVERIFY(!cell->showsHighlight());
            // The flag and the pixels are both checked while the button is still down, when a
            // button card would already be coloured.
            QCOMPARE_COLOUR(at(picture(cell), 14, 38), plain);
            QTest::mouseRelease(cell, Qt::LeftButton, {}, onTheCard);
        }
    }

    void controlsSitInsideTheCard()
    {
        auto button = shownCard(ButtonCell::loadFromNib(), 1);
        auto toggle = shownCard(SwitchCell::loadFromNib(), 1);
        auto slider = shownCard(SliderCell::loadFromNib(), 1);
        // The cards were laid out at 320 first, so the controls have to follow a later change of
        // width and not just start in the right place.
        button->resize(500, 44);
        toggle->resize(500, 44);
        slider->resize(500, 44);
        // Wider rows keep their controls against the card's right edge.
        for (QWidget *control : {static_cast<QWidget *>(button->valueLabel()), static_cast<QWidget *>(toggle->switchBtn()),
                                 static_cast<QWidget *>(slider->valueSlider())}) {
            QVERIFY(control);
            // QRect::right() is one less than the true edge, hence the + 1. The edge is expected
            // at 480: 500 less the 8 outside the card and 12 of padding within it.
            QCOMPARE(control->geometry().right() + 1, 500 - 8 - 12);
        }
        // The title has to end before the value begins, or the two texts would overlap in the
        // widened row.
        QVERIFY(button->titleLabel()->geometry().right() < button->valueLabel()->geometry().left());
    }

    void nightRecoloursCardsAndLabels()
    {
        Settings *settings = Settings::defaultSetting();
        auto card = shownCard(ButtonCell::loadFromNib(), 1);
        card->titleLabel()->setText(QStringLiteral("夜间模式"));
        // The day colours are copied before the switch, because the same getters return the night
        // ones afterwards.
        const QColor dayFront = settings->frontColor();
        const QColor dayCard = settings->backgroundColor2();
        settings->setNight(true);
        // Without a real difference between day and night the checks below would pass on a card
        // that ignored the change.
        QVERIFY(!sameColour(settings->backgroundColor2(), dayCard));
        // The card takes the night colours on its next drawing; the labels on the next refresh.
        QCOMPARE_COLOUR(at(picture(card.get()), 160, 22), settings->backgroundColor2());
        QCOMPARE(card->titleLabel()->palette().color(QPalette::WindowText), dayFront);
        card->refresh();
        // After the refresh both labels of the button card carry the night text colour, the value
        // as well as the title.
        QCOMPARE(card->titleLabel()->palette().color(QPalette::WindowText), settings->frontColor());
        QCOMPARE(card->valueLabel()->palette().color(QPalette::WindowText), settings->frontColor());

        TableView table;
        CardTable cards;
        table.setDataSource(&cards);
        table.setDelegate(&cards);
        table.setBackgroundColor(settings->backgroundColor2());
        table.resize(320, 400);
        table.show();
        table.reloadData();
        BrowseTesting::keep(table.grab().toImage(), QStringLiteral("settings-cards-night"));
    }

    void badgeShowsOnlyACount()
    {
        auto cell = std::make_unique<BadgedCell>();
        cell->resize(320, 44);
        cell->show();
        // A new cell starts without a badge. isHidden() tells what was asked of the badge itself,
        // while isVisible() further down also needs the cell to be shown, hence the show() above.
        QVERIFY(cell->badgeView()->isHidden());
        cell->setBadgeCount(12);
        QVERIFY(cell->badgeView()->isVisible());
        QCOMPARE(cell->badgeLabel()->text(), QStringLiteral("12"));
        // The badge is 32 wide and starts 42 from the right, which leaves a margin of 10. Its
        // height of 20 at y 12 centres it in a row of 44.
        QCOMPARE(cell->badgeView()->geometry(), QRect(cell->contentView()->width() - 42, 12, 32, 20));
        cell->setBadgeCount(0);
        QVERIFY(cell->badgeView()->isHidden());
        // A long count shrinks to fit the badge.
        cell->setBadgeCount(123456);
        // The six digits are measured in the font the label has now, so the check follows the font
        // size chosen for this count and not a fixed one.
        QVERIFY(QFontMetrics(cell->badgeLabel()->font()).horizontalAdvance(QStringLiteral("123456"))
                <= cell->badgeLabel()->width());
        // The cell must also be obtainable by its name, and come back as the real class rather
        // than a plain widget.
        std::unique_ptr<QWidget> fromFile(Utility::loadNib(QStringLiteral("BadgedCell")));
        QVERIFY(qobject_cast<BadgedCell *>(fromFile.get()));
    }

    void brightnessRowWritesTheSettings()
    {
        Settings *settings = Settings::defaultSetting();
        // A known start, far from the 200 set next, so that an unwanted write would show.
        settings->setBrightness(80);
        std::unique_ptr<AdjustBrightCell> cell(AdjustBrightCell::loadFromNib());
        QVERIFY(cell && cell->slider() && cell->title());
        // Moving the slider quietly writes nothing; it only shows the grey.
        cell->setBrightness(200);
        QCOMPARE(settings->brightness(), 80);
        QCOMPARE(cell->title()->palette().color(QPalette::WindowText), QColor(200, 200, 200));
        // The slider moves in small steps, so 200 can come back slightly off.
        QVERIFY(qAbs(cell->slider()->floatValue() - 200.0f) < 0.3f);
        // The user's move is cut to a whole number.
        cell->slider()->setFloatValue(150.9f);
        // Compared with what the slider really holds, not with 150.9, because the step nearest to
        // it may lie on either side of 151.
        QCOMPARE(settings->brightness(), qint64(cell->slider()->floatValue()));
        QVERIFY(settings->brightness() == 150 || settings->brightness() == 151);
        // The user's move also ends the grey preview and gives the title its theme colour back.
        QCOMPARE(cell->title()->palette().color(QPalette::WindowText), settings->frontColor());
        // The system's brightness keeps the title's colour.
        cell->setIsSystemBrightness(true);
        // Without the system flag this call would turn the title into the grey (10, 10, 10).
        cell->setBrightness(10);
        QCOMPARE(cell->title()->palette().color(QPalette::WindowText), settings->frontColor());
        settings->setBrightness(80);
    }

    void textFieldRowFollowsTheTheme()
    {
        Settings *settings = Settings::defaultSetting();
        std::unique_ptr<TextFieldCell> cell(TextFieldCell::loadFromNib());
        QVERIFY(cell && cell->name() && cell->textField());
        settings->setNight(true);
        // The cell takes the theme's colours in this call. A label keeps its text colour under
        // WindowText and a line edit under Text, so the two checks ask for different roles.
        cell->updateBackground();
        QCOMPARE(cell->name()->palette().color(QPalette::WindowText), settings->frontColor());
        QCOMPARE(cell->textField()->palette().color(QPalette::Text), settings->frontColor());
        cell->resize(320, 44);
        cell->show();
        // Keyboard focus needs a window that is exposed and active. The field is cleared first so
        // that the later check sees focus arrive, and that one waits because activation can take a
        // few turns of the event loop.
        QVERIFY(QTest::qWaitForWindowExposed(cell.get()));
        cell->activateWindow();
        cell->textField()->clearFocus();
        QVERIFY(!cell->isFirstResponder());
        cell->textField()->setFocus();
        QTRY_VERIFY(cell->isFirstResponder());
    }

    void sliderKeepsRealValuesInItsRange_data()
    {
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("expected");
        QTest::newRow("inside") << 0.3f << 0.7f << 0.5f << 0.5f;
        QTest::newRow("below") << 0.3f << 0.7f << 0.1f << 0.3f;
        QTest::newRow("above") << 0.3f << 0.7f << 2.0f << 0.7f;
        // The ends are given the wrong way round. The slider has to order them, as the test also
        // checks, and 0.25 then lies inside.
        QTest::newRow("reversed range") << 1.0f << 0.0f << 0.25f << 0.25f;
        QTest::newRow("brightness scale") << 0.0f << 255.0f << 178.0f << 178.0f;
        // With equal ends there is one possible value, and the step works out as zero.
        QTest::newRow("empty range") << 0.5f << 0.5f << 0.9f << 0.5f;
    }
    void sliderKeepsRealValuesInItsRange()
    {
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(float, value);
        QFETCH(float, expected);
        Slider slider;
        slider.setRange(minimum, maximum);
        QVERIFY(slider.minimumValue() <= slider.maximumValue());
        slider.setFloatValue(value);
        // The range is divided into 1000 steps, so a value may be off by half a step: 0.0002 for
        // 0.3 to 0.7 and about 0.13 for 0 to 255. The extra 1e-6 covers float rounding and the
        // empty range, whose step is 0.
        const float step = (slider.maximumValue() - slider.minimumValue()) / 1000.0f;
        QVERIFY2(qAbs(slider.floatValue() - expected) <= step / 2 + 1e-6f, qPrintable(QString::number(slider.floatValue())));
    }
};

MOLAN_TEST_MAIN(TestSettingsCards)
#include "tst_settings_cards.moc"
