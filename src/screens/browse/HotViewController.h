#pragma once

#include "screens/browse/TopicViewController.h"

// The "热帖" tab: the forum's hot threads, at the address and under the title the extraction
// rules give (else the forum's hot page and "墨岚热帖"), kept for offline starts.
class HotViewController : public TopicViewController {
    Q_OBJECT
public:
    explicit HotViewController(QObject *parent = nullptr);

    QString parserClass() override { return QStringLiteral("morlanNewStyleHotParser"); }
    QString navTitleViewText() override;
    bool needCacheTopic() override { return true; }
    QString cacheTopicKey() override { return QStringLiteral("hotArticle.jsp"); }
    bool hasWeather() override { return true; }
    bool hasPostThread() override { return true; }
    bool needAddImagBackButton() override { return false; }

    // The rule's value at the path, or the fallback.
    static QString ruleValue(const QString &path, const QString &fallback);

protected:
    void viewDidLoad() override;
};
