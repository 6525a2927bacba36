#pragma once

#include "screens/VLWeather/AddSearchViewControllerResultDelegate.h"
#include "screens/browse/BBSPullRefreshTableViewController.h"
#include "screens/shell/ImageBackButtonActions.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class BBSAuthor;
class Slider;
class Switch;
struct Notification;

// The preferences: a grouped list built from a fixed table of rows (switches, sliders and buttons
// that open a choice sheet or another screen). Every choice goes straight into the shared
// Settings, whose observers restyle the app. A row entry holds "type", "lable" (the title),
// "tag" (the row's number, as text) and "value": the name of one of the value operations below,
// or, when no operation has that name, the text to show.
class SettingViewController : public BBSPullRefreshTableViewController,
                              public AddSearchViewControllerResultDelegate,
                              public ImageBackButtonActions {
    Q_OBJECT
public:
    explicit SettingViewController(QObject *parent = nullptr);
    ~SettingViewController() override;

    // Sections of row entries.
    QList<QVariantList> items() const { return m_items; }
    void setItems(const QList<QVariantList> &items) { m_items = items; }
    // Builds the rows and reloads the table.
    void dataSource();
    // The answer of the value operation `name`; false in *known when the screen has none.
    QString valueOperation(const QString &name, bool *known = nullptr);
    // What the row of `tag` shows on its right now; a null text for no such row.
    QString shownValue(int tag);

    // ---- value operations
    QString userCenter();
    QString enableFilter();
    QString downloadImage();
    QString isNightMode();
    QString viewMode();
    QString fontSize();
    QString historySize();
    QString webSliderLeft();
    QString screenBrighness();
    QString screenConstract();
    QString weatherCity();
    QString weiboAccount() { return QString(); }
    QString toString() { return QStringLiteral(">"); }

    // ---- actions
    void didButtonClick(TableViewCell *cell);
    void didSwitchChanged(Switch *control);
    void didSliderChanged(Slider *slider);
    // Shows the choice sheet of row `tag` and acts on the answer.
    // The sheet of a row, pointing at `anchor` (the clicked row) when there is one.
    void showActionSheet(int tag, QWidget *anchor = nullptr);
    // The sheet of row `tag` answered button `buttonIndex` (`firstOtherIndex`: its first choice).
    void actionSheetClickedButtonAtIndex(int tag, int buttonIndex, int firstOtherIndex);
    void gotoUserCenterViewController();
    virtual std::shared_ptr<BBSAuthor> getCurrentAuthor();
    void gotoWordsViewController();
    void gotoShowBlackListViewController();
    void gotoHelpViewController();
    void gotoWeatherController();
    void gotoWeibo(int index) { Q_UNUSED(index) }
    void gotoAppsWallViewController() {}
    void gotoReportViewController() {}
    void clearCache();
    void weahterCityChangeAction(const Notification &notification);
    void inReviewChange(const Notification &notification);
    void SearchViewController(AddSearchViewController *controller, const QVariant &selected) override;
    void popCurrentViewController() override;

    // ---- hooks
    virtual bool isHaveUserCenter() { return true; }
    virtual bool isHaveWeather() { return true; }
    virtual bool enableUserMsg() { return false; }
    bool showPullRefresh() override { return false; }
    bool needAddImagBackButton() override;
    QString EULA();
    QSize contentSizeForViewInPopover() const { return QSize(320, 530); }
    QSize popPreferredContentSize() const override { return QSize(320, 530); }

    // ---- table
    int numberOfSectionsInTableView(TableView *tableView) override;
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForHeaderInSection(TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void addObservers() override;
    void removeObservers() override;

private:
    // Pushes on the tab's navigation stack, else the screen's own; with neither, presents the
    // screen in a navigation container of its own.
    void pushOrPresent(ViewController *screen);

    QList<QVariantList> m_items;
};
