// The arrow popover: placement, content stacking, selection, touches and closing, drawing and
// the activity, picture, success and error states, each also saved as a picture to look at.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "platform/ActivityIndicatorView.h"
#include "foundation/Common/PopoverOutline.h"
#include "foundation/Common/PopoverRowButton.h"
#include "foundation/Common/PopoverTransformEffect.h"
#include "foundation/Common/PopoverView.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPointer>

namespace {

// The app's window a popover lives in, counting the presses that reach its own content.
class Host : public Window {
public:
    explicit Host(QSize size = QSize(768, 1024))
    {
        makeKeyWindow();
        resize(size);
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(70, 90, 120));
        setPalette(palette);
    }
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    int presses = 0;
};

class Listener : public PopoverViewDelegate {
public:
    void popoverView(PopoverView *, qint64 index) override { chosen << index; }
    void popoverViewDidDismiss(PopoverView *) override { ++dismissals; }
    QList<qint64> chosen;
    int dismissals = 0;
};

QWidget *block(int w, int h)
{
    auto *view = new QWidget;
    view->resize(w, h);
    return view;
}

// Waits until the popover's opening (or relayout) animation has run out.
bool settled(PopoverView *popover)
{
    return QTest::qWaitFor([popover] {
        auto *effect = qobject_cast<PopoverTransformEffect *>(popover->graphicsEffect());
        return !effect || !effect->isEnabled();
    }, 3000);
}

// The window as a picture; also saved for a person to look at when MOLAN_SHOTS_DIR names a folder.
QImage shot(QWidget *window, const QString &name)
{
    const QImage picture = window->grab().toImage();
    const QString dir = qEnvironmentVariable("MOLAN_SHOTS_DIR");
    if (!dir.isEmpty())
        picture.save(dir + QStringLiteral("/popover-%1.png").arg(name));
    return picture;
}

// Lightness 0..255 of the pixel at a point of a picture.
int lightness(const QImage &picture, QPointF at)
{
    return picture.pixelColor(at.toPoint()).lightness();
}

} // namespace

class TestPopover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QPoint>("tip");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QPointF>("arrow");
        QTest::addColumn<bool>("above");
        QTest::addColumn<QRectF>("box");
        // Defaults: padding 10, arrow 12, margins 8, radius 4, arrow padding 5, top margin 50.
        QTest::newRow("room above: box above the tip, centred")
            << QPoint(384, 500) << QSize(100, 100) << QPointF(384, 500) << true << QRectF(324, 368, 120, 120);
        QTest::newRow("tip 3 points from the right edge")
            << QPoint(765, 500) << QSize(100, 100) << QPointF(739, 500) << true << QRectF(640, 368, 120, 120);
        QTest::newRow("tip at the left edge")
            << QPoint(2, 500) << QSize(100, 100) << QPointF(29, 500) << true << QRectF(8, 368, 120, 120);
        QTest::newRow("tip near the top: box below, 12 under the tip")
            << QPoint(384, 60) << QSize(100, 100) << QPointF(384, 60) << false << QRectF(324, 72, 120, 120);
        // 162 - 100 - 12 - 50 is exactly 0: still room (the content height counts, not the box's).
        QTest::newRow("just enough room above")
            << QPoint(384, 162) << QSize(100, 100) << QPointF(384, 162) << true << QRectF(324, 30, 120, 120);
        QTest::newRow("content wider than the window: pinned left")
            << QPoint(384, 500) << QSize(800, 50) << QPointF(384, 500) << true << QRectF(8, 418, 820, 70);
    }
    void placement()
    {
        QFETCH(QPoint, tip);
        QFETCH(QSize, content);
        QFETCH(QPointF, arrow);
        QFETCH(bool, above);
        QFETCH(QRectF, box);
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The tip is given in a view inside the window; it is moved into the window's coordinates.
        auto *anchor = new QWidget(&host);
        anchor->setGeometry(0, 0, 768, 1024);
        anchor->show();
        QWidget *contentView = block(content.width(), content.height());
        QPointer<PopoverView> popover =
            PopoverView::showPopoverAtPointInViewWithContentViewDelegate(tip, anchor, contentView, nullptr);
        QVERIFY(popover);
        QCOMPARE(popover->parentWidget(), &host);
        QCOMPARE(popover->geometry(), host.rect());
        QCOMPARE(popover->arrowPoint(), arrow);
        QCOMPARE(popover->above(), above);
        QCOMPARE(popover->boxFrame(), box);
        QCOMPARE(popover->contentView(), contentView);
        QCOMPARE(QRectF(contentView->geometry()), box.adjusted(10, 10, -10, -10));
        QVERIFY(settled(popover));
        const QString name = QString::fromLatin1(QTest::currentDataTag()).split(QLatin1Char(':')).first().replace(QLatin1Char(' '), QLatin1Char('-'));
        shot(&host, QStringLiteral("placement-") + name);
    }

    void noWindowAnswersNull()
    {
        // Nothing on screen to live in: no popover, and nothing left behind.
        QVERIFY(!PopoverView::showPopoverAtPoint(QPoint(10, 10), nullptr, "hello", nullptr));
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<PopoverView *>(widget));
    }

    void stringRowsStackAndSelect()
    {
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        Listener listener;
        const QStringList names{"全部", "精华帖子", "图片", "投票"};
        QPointer<PopoverView> popover =
            PopoverView::showPopoverAtPointInViewWithStringArrayDelegate(QPoint(384, 60), &host, names, &listener);
        QVERIFY(popover);
        const QList<QWidget *> rows = popover->subviewsArray();
        QCOMPARE(rows.size(), 4);
        int widest = 0;
        for (QWidget *row : rows)
            widest = qMax(widest, row->width());
        QCOMPARE(popover->contentView()->width(), widest);
        for (int i = 0; i < rows.size(); ++i) {
            QVERIFY(qobject_cast<PopoverRowButton *>(rows[i]));
            QCOMPARE(rows[i]->x(), int(std::floor(widest / 2.0 - rows[i]->width() / 2.0)));
            if (i > 0)
                QCOMPARE(rows[i]->y(), rows[i - 1]->geometry().bottom() + 1 + 10);
        }
        QCOMPARE(popover->contentView()->height(), rows.last()->geometry().bottom() + 1);

        auto button = [&](int i) { return static_cast<PopoverRowButton *>(rows[i]); };
        QVERIFY(button(0)->isSelected());
        popover->setSelectedIndex(4); // one past the end
        QCOMPARE(popover->selectedIndex(), 0);
        QVERIFY(button(0)->isSelected());
        popover->setSelectedIndex(-1);
        QCOMPARE(popover->selectedIndex(), 0);
        popover->setSelectedIndex(2);
        QCOMPARE(popover->selectedIndex(), 2);
        QVERIFY(!button(0)->isSelected());
        QVERIFY(button(2)->isSelected());

        // The theme's selected colour reaches the selected row only.
        QCOMPARE(button(2)->currentTitleColor(), PopoverView::textColor());
        popover->setMSelectedTitleColor(QColor(220, 60, 20));
        QCOMPARE(button(2)->currentTitleColor(), QColor(220, 60, 20));
        QCOMPARE(button(1)->currentTitleColor(), PopoverView::textColor());

        // A click on a row chooses it; the popover stays open until the delegate closes it.
        QVERIFY(settled(popover));
        shot(&host, "string-list");
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QCOMPARE(listener.chosen, QList<qint64>{1});
        QCOMPARE(popover->selectedIndex(), 1);
        QVERIFY(button(1)->isSelected() && !button(2)->isSelected());
        QVERIFY(popover->isVisible());
        QCOMPARE(listener.dismissals, 0);
        QCOMPARE(host.presses, 0);
    }

    void viewRowsStretchCentreAndDivide()
    {
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *popover = new PopoverView;
        popover->setMShowDividersBetweenViews(true);
        QWidget *narrow = block(40, 20);
        QWidget *wide = block(200, 30);
        QWidget *stretchy = block(50, 10);
        stretchy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        popover->showAtPointInViewWithTitleWithViewArray(QPoint(300, 600), &host, "标题", {narrow, wide, stretchy});
        QVERIFY(popover->titleView());
        const int titleHeight = popover->titleView()->height();
        QVERIFY(titleHeight > 0);
        // Under the title: its height, a padding, and a padding again.
        QCOMPARE(narrow->geometry(), QRect(80, titleHeight + 20, 40, 20));
        QCOMPARE(wide->geometry(), QRect(0, titleHeight + 50, 200, 30));
        QCOMPARE(stretchy->geometry(), QRect(0, titleHeight + 90, 200, 10));
        QCOMPARE(popover->dividerRects(), (QList<QRectF>{QRectF(80, titleHeight + 45, 40, 0.5), QRectF(0, titleHeight + 85, 200, 0.5)}));
        QVERIFY(popover->showDividerRects());
        QVERIFY(settled(popover));
        shot(&host, "title-views-dividers");
        popover->dismiss(false);
    }

    void textAndPictureRows()
    {
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QString longText = QString("这是一段很长的说明文字，").repeated(30);
        auto *text = new PopoverView;
        text->showAtPoint(QPoint(384, 900), &host, longText);
        QWidget *label = text->subviewsArray().value(0);
        QVERIFY(label);
        // The key window is the screen here, less the status bar.
        QCOMPARE(text->screenSize(), QSize(768, 1024 - 20));
        QVERIFY(label->width() <= 768 - 32);
        QVERIFY(label->height() > 2 * QFontMetrics(PopoverView::bodyFont()).height()); // it wraps
        QVERIFY(settled(text));
        shot(&host, "text");
        text->dismiss(false);

        QImage face(24, 16, QImage::Format_ARGB32);
        face.fill(QColor(200, 80, 40));
        auto *pictures = new PopoverView;
        // One picture short: the last row shows its text without a picture.
        pictures->showAtPointInViewWithStringArrayWithImageArray(QPoint(200, 700), &host, {"分享到微博", "邮件"}, {face});
        const QList<QWidget *> rows = pictures->subviewsArray();
        QCOMPARE(rows.size(), 2);
        const auto parts = rows[0]->findChildren<QLabel *>();
        QCOMPARE(parts.size(), 2);
        QLabel *picture = parts[0]->pixmap().isNull() ? parts[1] : parts[0];
        QLabel *caption = picture == parts[0] ? parts[1] : parts[0];
        QCOMPARE(picture->geometry(), QRect(int(std::floor(rows[0]->width() / 2.0 - 12)), 3, 24, 16));
        QCOMPARE(caption->y(), 16 + 3 + 3);
        QCOMPARE(rows[0]->height(), caption->height() + 3 + 3 + 16);
        QCOMPARE(rows[1]->height(), caption->height() + 3 + 3);
        QVERIFY(settled(pictures));
        shot(&host, "picture-rows");
        pictures->dismiss(false);
    }

    // Taps: outside the box and in its padding close (once, however often the popover was laid out
    // again); between rows and on the title nothing; on a plain row the delegate hears its index.
    void touches()
    {
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        Listener listener;
        QWidget *first = block(120, 30);
        QWidget *second = block(120, 30);
        QPointer<PopoverView> popover = PopoverView::showPopoverAtPointInViewWithTitleWithViewArrayDelegate(
            QPoint(384, 500), &host, "选择", {first, second}, &listener);
        QVERIFY(popover);
        QVERIFY(settled(popover));
        // Laid out again twice (the window turned): still one tap, one close.
        popover->layoutAtPoint(QPoint(300, 520), &host);
        popover->animateRotationToNewPoint(QPoint(384, 500), &host, 0.4);
        QVERIFY(settled(popover));

        const QRectF box = popover->boxFrame();
        const QRect content = popover->contentView()->geometry();
        auto clickAt = [&](QPointF at) { QTest::mouseClick(popover, Qt::LeftButton, {}, at.toPoint(), 300); };

        clickAt(content.topLeft() + first->geometry().center());
        clickAt(content.topLeft() + second->geometry().center());
        QCOMPARE(listener.chosen, (QList<qint64>{0, 1}));
        clickAt(content.topLeft() + QPoint(first->geometry().center().x(), first->geometry().bottom() + 5));
        clickAt(content.topLeft() + popover->titleView()->geometry().center());
        QCOMPARE(listener.chosen.size(), 2);
        QCOMPARE(listener.dismissals, 0);

        // The padding of the box is not the content: it closes, as does a click far outside.
        clickAt(QPointF(box.left() + 4, box.center().y()));
        clickAt(QPointF(20, 20));
        QCOMPARE(listener.dismissals, 0); // the close animation takes 0.3 s
        QTRY_COMPARE(listener.dismissals, 1);
        QTRY_VERIFY(popover.isNull());
        QVERIFY(PendingSteps::settle(&host));
        QCOMPARE(listener.dismissals, 1);
        QCOMPARE(host.presses, 0);
    }

    void dismissTiming()
    {
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        Listener now;
        PopoverView::showPopoverAtPoint(QPoint(100, 100), &host, "立即", &now)->dismiss(false);
        QCOMPARE(now.dismissals, 1);

        Listener later;
        QPointer<PopoverView> popover = PopoverView::showPopoverAtPoint(QPoint(100, 100), &host, "稍后", &later);
        QElapsedTimer clock;
        clock.start();
        popover->dismiss();
        popover->dismiss(); // already going
        QCOMPARE(later.dismissals, 0);
        QTRY_COMPARE(later.dismissals, 1);
        QVERIFY(clock.elapsed() >= 250);
        // A close asked for again after the end is not heard twice.
        if (popover)
            popover->dismiss(false);
        QCOMPARE(later.dismissals, 1);
        QTRY_VERIFY(popover.isNull());
    }

    // Opening and closing scale about the arrow tip: half-way, the box is half its size and
    // still touches the tip.
    void scalesAboutTheTip()
    {
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *popover = new PopoverView;
        popover->showAtPointInViewWithContentView(QPoint(200, 500), &host, block(200, 100));
        // Held where it is, so the picture shows the state set below.
        for (QAbstractAnimation *animation : popover->findChildren<QAbstractAnimation *>()) {
            if (!animation->group() && animation->state() == QAbstractAnimation::Running)
                animation->pause();
        }
        auto *effect = qobject_cast<PopoverTransformEffect *>(popover->graphicsEffect());
        QVERIFY(effect && effect->isEnabled());
        QCOMPARE(effect->anchor(), QPointF(200.0 / 768, 500.0 / 1024));
        effect->setOpacity(1);
        effect->setScale(0.5);
        const QImage half = shot(&host, "opening-half-way");
        const QRectF box = popover->boxFrame(); // (90, 368, 220, 120) above the tip
        auto isBox = [&](QPointF at) { return lightness(half, at) > 200; };
        const QPointF tip(200, 500);
        auto scaled = [&](QPointF p) { return tip + (p - tip) * 0.5; };
        QVERIFY(isBox(scaled(box.center())));
        QVERIFY(isBox(scaled(QPointF(box.left() + 6, box.top() + 6))));
        QVERIFY(!isBox(QPointF(box.left() + 6, box.top() + 6)));
        QVERIFY(!isBox(box.center() + QPointF(0, -30)));
        popover->dismiss(false);
    }

    void outline()
    {
        PopoverOutline below;
        below.box = QRectF(100, 112, 200, 100);
        below.arrowPoint = QPointF(150, 100);
        below.above = false;
        const QPainterPath path = below.outline();
        QVERIFY(path.contains(QPointF(150, 104))); // inside the arrow
        QVERIFY(!path.contains(QPointF(130, 104))); // beside it
        QVERIFY(!path.contains(QPointF(150, 220))); // no arrow at the bottom
        QVERIFY(!path.contains(QPointF(100.3, 112.3))); // the corner is rounded
        QCOMPARE(path.boundingRect().top(), 100.0);

        PopoverOutline over = below;
        over.box = QRectF(100, 0, 200, 88);
        over.above = true;
        over.arrowPoint = QPointF(150, 100);
        QVERIFY(over.outline().contains(QPointF(150, 96)));
        QCOMPARE(over.outline().boundingRect().bottom(), 100.0);
        // The band follows the top edge only: no arrow in it when the arrow is at the bottom.
        const QPainterPath band = over.titleBand(30);
        QCOMPARE(band.boundingRect(), QRectF(100, 0, 200, 30));
        QCOMPARE(below.titleBand(30).boundingRect(), QRectF(100, 100, 200, 42));
    }

    // Below the tip the arrow is on the top edge and takes the gradient's top colour; a title
    // band is darker at its foot than the plain box there; dividers show between rows.
    void drawing()
    {
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QColor top(255, 0, 0, 255), bottom(0, 0, 255, 255);
        auto *plain = new PopoverView;
        plain->setMGradientTopColor(top);
        plain->setMGradientBottomColor(bottom);
        plain->showAtPointInViewWithContentView(QPoint(200, 60), &host, block(100, 100));
        QVERIFY(!plain->above());
        QVERIFY(settled(plain));
        const QImage picture = shot(&host, "gradient-below");
        const QColor inArrow = picture.pixelColor(200, 66);
        QVERIFY2(inArrow.red() > 200 && inArrow.blue() < 50, qPrintable(inArrow.name()));
        const QColor nearFoot = picture.pixelColor(200, int(plain->boxFrame().bottom()) - 2);
        QVERIFY2(nearFoot.blue() > 200 && nearFoot.red() < 50, qPrintable(nearFoot.name()));
        // Beside the arrow, above the box: the window shows through (no shadow that far out).
        QCOMPARE(picture.pixelColor(150, 62), QColor(70, 90, 120));
        plain->dismiss(false);

        // Just above the foot of where a title band would end: green when a band is drawn there.
        auto bandFoot = [&](bool withTitle, bool drawBand) {
            auto *popover = new PopoverView;
            popover->setMDrawTitleGradient(drawBand);
            popover->setMGradientTitleBottomColor(QColor(0, 200, 0, 242));
            if (withTitle)
                popover->showAtPointInViewWithTitleWithViewArray(QPoint(384, 60), &host, "标题", {block(160, 60)});
            else
                popover->showAtPointInViewWithViewArray(QPoint(384, 60), &host, {block(160, 60)});
            settled(popover);
            const QImage image = withTitle && drawBand ? shot(&host, "title-band") : host.grab().toImage();
            const int band = 20 + QFontMetrics(PopoverView::titleFont()).height();
            const QColor foot = image.pixelColor(int(popover->boxFrame().left()) + 3, int(popover->boxFrame().top()) + band - 1);
            const QColor below = image.pixelColor(int(popover->boxFrame().left()) + 3, int(popover->boxFrame().top()) + band + 3);
            popover->dismiss(false);
            return QPair<QColor, QColor>(foot, below);
        };
        const auto titled = bandFoot(true, true);
        QVERIFY2(titled.first.green() > titled.first.red() + 100, qPrintable(titled.first.name()));
        // Under the band the box's own gradient goes on.
        QVERIFY2(titled.second.red() > 230 && titled.second.green() > 230, qPrintable(titled.second.name()));
        for (const auto &plainTop : {bandFoot(false, true), bandFoot(true, false)})
            QVERIFY2(qAbs(plainTop.first.green() - plainTop.first.red()) < 10, qPrintable(plainTop.first.name()));
    }

    void states()
    {
        Host host;
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QStringList names{"回复这个帖子", "引用", "举报"};
        auto *popover = new PopoverView;
        popover->setMShowDividersBetweenViews(true);
        popover->showAtPointInViewWithTitleWithStringArray(QPoint(384, 300), &host, "操作", names);
        QVERIFY(settled(popover));
        auto *title = qobject_cast<QLabel *>(popover->titleView());
        QVERIFY(title);
        QVERIFY(popover->showDividerRects());
        shot(&host, "state-rows");

        popover->showActivityIndicatorWithMessage("载入中");
        popover->showActivityIndicatorWithMessage("请稍候");
        QCOMPARE(title->text(), QStringLiteral("请稍候"));
        QCOMPARE(popover->findChildren<ActivityIndicatorView *>().size(), 1);
        ActivityIndicatorView *spinner = popover->activityIndicator();
        QVERIFY(spinner && spinner->isAnimating());
        const QPointF middle(popover->contentView()->width() / 2.0, popover->contentView()->height() / 2.0);
        const QPoint origin = popover->contentView()->pos();
        QCOMPARE(spinner->geometry(), QRectF(middle.x() - 10, middle.y() + 10, 20, 20).toRect().translated(origin));
        QVERIFY(!popover->showDividerRects());
        for (QWidget *row : popover->subviewsArray()) {
            auto *fade = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
            QVERIFY(fade);
            QTRY_COMPARE(fade->opacity(), 0.0);
        }
        shot(&host, "state-activity");

        QPointer<ActivityIndicatorView> fading = spinner;
        popover->hideActivityIndicatorWithMessage("完成");
        QCOMPARE(title->text(), QStringLiteral("完成"));
        QVERIFY(!popover->activityIndicator());
        QTRY_VERIFY(fading.isNull());
        shot(&host, "state-empty");

        popover->showSuccess();
        QLabel *mark = popover->stateImageView();
        QVERIFY(mark);
        // 20 points below the content's centre, because of the title.
        QCOMPARE(mark->geometry(), QRectF(middle.x() - 20, middle.y() - 20 + 20, 40, 40).toRect().translated(origin));
        QVERIFY(!mark->pixmap().isNull());
        auto *grow = qobject_cast<PopoverTransformEffect *>(mark->graphicsEffect());
        QVERIFY(grow);
        QCOMPARE(grow->scale(), 0.1);
        QTRY_COMPARE(grow->scale(), 1.0);
        QCOMPARE(grow->opacity(), 1.0);
        QCOMPARE(title->text(), QStringLiteral("完成")); // no message of its own
        shot(&host, "state-success");

        QPointer<QLabel> previous = mark;
        popover->showError();
        QVERIFY(popover->stateImageView() != mark);
        QVERIFY(previous.isNull());
        QTRY_COMPARE(qobject_cast<PopoverTransformEffect *>(popover->stateImageView()->graphicsEffect())->scale(), 1.0);
        shot(&host, "state-error");

        QImage picture(30, 21, QImage::Format_ARGB32);
        picture.fill(QColor(40, 140, 200));
        popover->showImage(picture, "已保存");
        QCOMPARE(title->text(), QStringLiteral("已保存"));
        const QRect pictureFrame(int(std::floor(middle.x() - 15)), int(std::floor(middle.y() - 10.5 + 20)), 30, 21);
        QCOMPARE(popover->stateImageView()->geometry(), pictureFrame.translated(origin));
        QTRY_COMPARE(qobject_cast<PopoverTransformEffect *>(popover->stateImageView()->graphicsEffect())->scale(), 1.0);
        shot(&host, "state-picture");
        // A message longer than the content is wide ends in an ellipsis.
        popover->showImage(picture, "这是一条比整个内容还要宽得多的消息");
        QVERIFY(title->text().endsWith(QChar(0x2026)));
        QVERIFY(title->width() <= popover->contentView()->width());
        // Laid out again at another tip: the picture moves with the content.
        popover->layoutAtPoint(QPoint(200, 700), &host);
        QVERIFY(popover->contentView()->pos() != origin);
        QCOMPARE(popover->stateImageView()->geometry(), pictureFrame.translated(popover->contentView()->pos()));
        popover->dismiss(false);
    }
};

MOLAN_TEST_MAIN(TestPopover)
#include "tst_popover.moc"
