#pragma once

#include "screens/browse/TopicViewController.h"

// The "聚焦" tab: the forum's focus page, two threads a row (headline threads alone), at the
// address and under the title the extraction rules give (else the focus site's root page and
// "墨岚聚焦"), kept for offline starts.
class FocusViewController : public TopicViewController {
    Q_OBJECT
public:
    explicit FocusViewController(QObject *parent = nullptr);

    QString parserClass() override { return QStringLiteral("morlanNewFocusTopicParser"); }
    QString navTitleViewText() override;
    bool needCacheTopic() override { return true; }
    QString cacheTopicKey() override { return QStringLiteral("focus.shtml"); }
    bool hasWeather() override;
    bool hasPostThread() override { return true; }
    bool needAddImagBackButton() override { return false; }
    bool needDoubleCell() override { return true; }
    QStringList getSectionArray() override { return QStringList(); }

protected:
    void viewDidLoad() override;
};
