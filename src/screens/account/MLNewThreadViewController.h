#pragma once

#include "screens/account/BBSNewThreadViewController.h"
#include "screens/browse/TopicSelectDelegate.h"

// The forum's new-thread composer: one board, chosen with the board chooser pushed onto the
// composer's navigation controller and sent as the id in the board's list address. Without a
// board given, the thread goes to "free" ("娱乐八卦").
class MLNewThreadViewController : public BBSNewThreadViewController, public TopicSelectDelegate {
    Q_OBJECT
public:
    explicit MLNewThreadViewController(QObject *parent = nullptr);

    // ---- optionally set by the creator
    QString selectAreaStr() const override { return m_selectAreaStr; }
    void setSelectAreaStr(const QString &board) { m_selectAreaStr = board; }
    QString selectDesc() const { return m_selectDesc; }
    void setSelectDesc(const QString &name) { m_selectDesc = name; }
    int topicType() const { return m_topicType; }
    void setTopicType(int type) { m_topicType = type; }

    // ---- hooks
    int defaultMaxImageNumber() const override { return 50; }
    bool enableCameraInput() const override { return true; }
    bool enableWordInput() const override { return true; }
    // No board groups to wait for.
    bool needReloadTopicList() override { return true; }
    QString OwnerCellClass() const override { return QStringLiteral("bbsOwnerAndTopicCell"); }
    QString currentAreaName() const override { return m_selectDesc; }

    // Pushes the board chooser.
    void selectArea(QObject *sender) override;
    void didTopicSelected(const std::shared_ptr<BBSTopic> &topic) override;
    // Takes the board's id and name when its list address carries an id ("list-<id>-").
    void parseInnerContent(const std::shared_ptr<BBSTopic> &topic);

protected:
    void viewDidLoad() override;

private:
    QString m_selectAreaStr;
    QString m_selectDesc;
    int m_topicType = 0;
};
