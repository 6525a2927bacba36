#pragma once

#include "screens/browse/BBSBaseTypeSelectDelegate.h"
#include "screens/account/NewThreadViewController.h"

#include <QPointer>

#include <memory>

class BBSArea;
class BBSBaseSelectController;
class BBSTopic;
class OwnerAndTopicCell;

// The new-thread composer that also chooses where the thread goes: a board group and a board of
// the settings' board index, each from a list in a popover under its button in the poster row.
class BBSNewThreadViewController : public NewThreadViewController, public BBSBaseTypeSelectDelegate {
    Q_OBJECT
public:
    explicit BBSNewThreadViewController(QObject *parent = nullptr);
    ~BBSNewThreadViewController() override;

    std::shared_ptr<BBSArea> selectArea() const { return m_selectArea; }
    void setSelectArea(std::shared_ptr<BBSArea> area) { m_selectArea = std::move(area); }
    std::shared_ptr<BBSTopic> selectTopic() const { return m_selectTopic; }
    void setSelectTopic(std::shared_ptr<BBSTopic> topic) { m_selectTopic = std::move(topic); }
    PopoverController *subTopicPop() const { return m_subTopicPop; }
    void setSubTopicPop(PopoverController *popover) { m_subTopicPop = popover; }

    // The class of the poster row's cell, loaded from the interface file of that name.
    virtual QString OwnerCellClass() const { return QStringLiteral("OwnerAndTopicCell"); }

    // Without board groups yet: the progress overlay, and true. Otherwise the first group and its
    // second board (the only one when it has one), and false.
    bool needReloadTopicList() override;
    // The id of the chosen board: its index, else the id in its list address.
    QString selectAreaStr() const override;

    TableViewCell *configurePosterCell(TableView *tableView) override;
    // Row 1, when it is the owner-and-board row.
    OwnerAndTopicCell *getOwnerAndTopicCell() const;
    virtual QString currentAreaName() const;
    virtual QString currentTopicName() const;

    // ---- the lists of groups and boards
    BBSBaseSelectController *selectAreaViewController();
    BBSBaseSelectController *selectAreaTopicViewController();
    // Button actions: the list of groups, and the list of the group's boards, in a popover under
    // the button.
    virtual void selectArea(QObject *sender);
    virtual void selectTopic(QObject *sender);
    void dismissPopView();
    void BBSBaseSelectControllerDidSelectedTypeAndIndex(BBSBaseSelectController *controller, const QVariant &type,
                                                        int index) override;
    bool popoverControllerShouldDismissPopover(PopoverController *popover) override;
    void popoverControllerDidDismissPopover(PopoverController *popover) override;

protected:
    // The board a group starts with: its second board when it has two or more, else its first.
    static std::shared_ptr<BBSTopic> defaultTopicOf(const std::shared_ptr<BBSArea> &area);
    // Shows `list` in the composer's popover pointing at `button`.
    void showListFrom(BBSBaseSelectController *list, QObject *button);

private:
    std::shared_ptr<BBSArea> m_selectArea;
    std::shared_ptr<BBSTopic> m_selectTopic;
    QPointer<PopoverController> m_subTopicPop;
};
