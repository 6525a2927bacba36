// A modal screen asking to go tells its dismissal delegate "will", then "did"; the delegate does
// the dismissing, so "did" must not follow when "will" already destroyed the screen or cleared
// the delegate (a read of the gone screen would crash under the sanitizer).
#include "MolanTest.h"

#include "platform/ViewController.h"
#include "screens/shell/ModalDismissal.h"

#include <QPointer>

namespace {

class Screen : public ViewController {
public:
    DelegateRef<BaseModalViewControllerDelegate> dissDelegate;
    void dismiss() { tellModalDismissal(this, dissDelegate); }
};

enum class OnWill { Nothing, ClearDelegate, DestroyScreen };

// Writes down the calls and, on "will", does what the case asks.
class Dismisser : public BaseModalViewControllerDelegate {
public:
    OnWill onWill = OnWill::Nothing;
    QStringList calls;
    Screen *screen = nullptr;

    void willDissModalViewController(ViewController *c) override
    {
        calls << QStringLiteral("will");
        QCOMPARE(c, screen);
        if (onWill == OnWill::ClearDelegate)
            screen->dissDelegate = nullptr;
        else if (onWill == OnWill::DestroyScreen)
            delete screen;
    }
    void DidDissModalViewController(ViewController *c) override
    {
        calls << QStringLiteral("did");
        QCOMPARE(c, screen);
    }
};

} // namespace

Q_DECLARE_METATYPE(OnWill)

class TestModalDismissal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void willThenDid_data();
    void willThenDid();
};

void TestModalDismissal::willThenDid_data()
{
    QTest::addColumn<OnWill>("onWill");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("both told") << OnWill::Nothing << QStringList{"will", "did"};
    QTest::newRow("delegate cleared by will") << OnWill::ClearDelegate << QStringList{"will"};
    QTest::newRow("screen destroyed by will") << OnWill::DestroyScreen << QStringList{"will"};
}

void TestModalDismissal::willThenDid()
{
    QFETCH(OnWill, onWill);
    QFETCH(QStringList, calls);
    auto *screen = new Screen;
    QPointer<Screen> alive(screen);
    Dismisser dismisser;
    dismisser.onWill = onWill;
    dismisser.screen = screen;
    screen->dissDelegate = &dismisser;

    screen->dismiss();
    QCOMPARE(dismisser.calls, calls);
    QCOMPARE(alive.isNull(), onWill == OnWill::DestroyScreen);
    delete alive.data();
}

MOLAN_TEST_MAIN(TestModalDismissal)
#include "tst_modal_dismissal.moc"
