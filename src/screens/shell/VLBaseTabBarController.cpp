/*
 * Keeps a tab bar's colours, icons and top hairline in step with the settings, and lets the
 * selected screen answer the rotation questions. loadView subscribes to setting changes,
 * viewDidLoad styles the bar and adds the hairline, and from then on each relevant change runs
 * updateBackground again. Icons come from the delegate through the virtual tabBarItem, so a
 * subclass can replace that source. An event filter on the bar handles the hairline's width
 * separately from the theme.
 */
#include "screens/shell/VLBaseTabBarController.h"

#include "platform/DeviceProfile.h"
#include "platform/NavigationItem.h"
#include "services/Settings.h"
#include "platform/TabBar.h"
#include "platform/TabBarItem.h"
#include "screens/shell/VLBaseTabBarControllerDelegate.h"

#include <QEvent>

namespace {
const QSize kPopoverSize(320, 660);
// The hairline's 0.6 points, as a desktop draws them.
constexpr int kLineHeight = 1;

// Keeps the hairline as wide as the bar it lies on.
class HairlineFollower : public QObject {
public:
    // The line owns its filter, so the two are deleted together and m_line stays valid for as long
    // as the filter can be called.
    HairlineFollower(QWidget *line) : QObject(line), m_line(line) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_line->parentWidget())
            m_line->setGeometry(0, 0, m_line->parentWidget()->width(), kLineHeight);
        // False passes the event on, so the bar still handles its own resize.
        return false;
    }

private:
    QWidget *m_line;
};

// A plain child widget lets its parent's background show through; without autoFillBackground the
// palette colour set here would not be painted.
void fill(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace

VLBaseTabBarController::VLBaseTabBarController(QObject *parent) : TabBarController(parent)
{
}

VLBaseTabBarController::~VLBaseTabBarController() = default;

void VLBaseTabBarController::loadView()
{
    TabBarController::loadView();
    connect(Settings::defaultSetting(), &Settings::keyChanged, this, [this](const QString &key) {
        if (key == QLatin1String("night") || key == QLatin1String("threadBKOption"))
            updateBackground();
    });
}

void VLBaseTabBarController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    // The hairline does not exist yet during this first call, so updateBackground skips it and the
    // line gets its colour separately below.
    updateBackground();
    navigationItem()->setTitle(QString(""));
    TabBar *bar = tabBar();
    m_lineView = new QWidget(bar);
    m_lineView->setObjectName(QStringLiteral("tabBarLineView"));
    fill(m_lineView, Settings::defaultSetting()->borderColor());
    m_lineView->setGeometry(0, 0, bar->width(), kLineHeight);
    m_lineView->show();
    bar->installEventFilter(new HairlineFollower(m_lineView));
}

QSize VLBaseTabBarController::contentSizeForViewInPopover() const
{
    return kPopoverSize;
}

QSize VLBaseTabBarController::popPreferredContentSize() const
{
    return kPopoverSize;
}

QSize VLBaseTabBarController::preferredContentSize() const
{
    if (DeviceProfile::isiPad() && DeviceProfile::systemVersionAtLeast(QStringLiteral("7.0")))
        return popPreferredContentSize();
    // Before the view is loaded the answer is an invalid size (-1 × -1), which is not the same as
    // an empty one. The cast is needed because view() is not const.
    return isViewLoaded() ? const_cast<VLBaseTabBarController *>(this)->view()->size() : QSize();
}

bool VLBaseTabBarController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
{
    // With no tab selected there is no screen to ask, so this and the three rotation methods below
    // fall back to the base class.
    ViewController *selected = selectedViewController();
    return selected ? selected->shouldAutorotateToInterfaceOrientation(orientation) : TabBarController::shouldAutorotateToInterfaceOrientation(orientation);
}

bool VLBaseTabBarController::shouldAutorotate() const
{
    ViewController *selected = selectedViewController();
    return selected ? selected->shouldAutorotate() : TabBarController::shouldAutorotate();
}

int VLBaseTabBarController::supportedInterfaceOrientations() const
{
    ViewController *selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations() : TabBarController::supportedInterfaceOrientations();
}

InterfaceOrientation VLBaseTabBarController::preferredInterfaceOrientationForPresentation() const
{
    ViewController *selected = selectedViewController();
    return selected ? selected->preferredInterfaceOrientationForPresentation()
                    : TabBarController::preferredInterfaceOrientationForPresentation();
}

QIcon VLBaseTabBarController::tabBarItem(TabBarItem *item, int imageIndex, bool selected)
{
    // A missing delegate, or one without this interface, makes the cast null and the tab gets a
    // null icon. The interface's method bears the same name as this class; the call is an ordinary
    // virtual one, not a constructor.
    if (auto *answerer = dynamic_cast<VLBaseTabBarControllerDelegate *>(delegate()))
        return answerer->VLBaseTabBarController(this, item, imageIndex, selected);
    return QIcon();
}

QIcon VLBaseTabBarController::tabBarItemImageIndex(int imageIndex, bool selected)
{
    // No item is passed, so whoever answers has to work from the index alone and must accept null.
    return tabBarItem(nullptr, imageIndex, selected);
}

// Styles only the tabs present at the time of the call; tabs set later keep their own look until
// the next run.
void VLBaseTabBarController::updateBackground()
{
    Settings *settings = Settings::defaultSetting();
    const bool night = settings->night();
    // Each reads at 4.5:1 or more on every bar colour of its time of day (the reading themes'
    // by day, one at night), in the hues of the design: a blue for the selected tab, a grey for
    // the others. The tab pictures carry the same colours.
    const QColor normal = night ? QColor(148, 148, 148) : QColor(96, 105, 121);
    const QColor chosen = night ? QColor(10, 132, 255) : QColor(0, 98, 204);
    TabBar *bar = tabBar();
    const QList<TabBarItem *> items = bar->items();
    for (int i = 0; i < items.size(); ++i) {
        TabBarItem *item = items.at(i);
        item->setTitleColor(normal, false);
        item->setTitleColor(chosen, true);
        // The selected picture goes first. Both are fetched anew on each run, so the answerer can
        // return different ones by night; three tabs mean six requests.
        item->setFinishedSelectedImage(tabBarItem(item, i, true), tabBarItem(item, i, false));
    }
    bar->setBackgroundColor(settings->backgroundColor());
    // Null until viewDidLoad has made the line, and null again once the line is destroyed along
    // with its bar.
    if (m_lineView)
        fill(m_lineView, settings->borderColor());
}
