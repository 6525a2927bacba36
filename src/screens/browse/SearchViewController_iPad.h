#pragma once

#include "screens/browse/SearchViewController.h"

// The "搜索" tab: the forum search server in three scopes, "全文", "标题" and "作者".
class SearchViewController_iPad : public SearchViewController {
    Q_OBJECT
public:
    explicit SearchViewController_iPad(QObject *parent = nullptr);

    // A new search screen of the interface file "SearchViewController".
    static SearchViewController_iPad *SearchControl();

    // The URL of the first result page for the words in a scope (0 full text, 1 titles, any other
    // authors); the words go in as one query component, so "&", "#", "=" and "+" stay words.
    static QString searchURLText(const QString &baseURL, int scopeIndex, const QString &text);

    QStringList scopeButtonTitles() override;
    QString searchBaseURL() override;
    QString parserClass() override { return QStringLiteral("morlanBBSSearchParser"); }
    bool startSearchMessage(const QString &text) override;
};
