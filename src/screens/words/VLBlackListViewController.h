#pragma once

#include "screens/words/WordListEditorViewController.h"

#include <QStringList>

#include <memory>

class BBSComWord;

// The poster blacklist: the authors whose posts the reader hides while the filter is on. The
// screen edits its own copy of the list (the opener fills it from Settings) and hands every change
// back as the whole new list in the notification "__VL_BL_VC_CHANGED__", which Settings takes in
// and saves. "+" adds a name, a click edits one, Delete or the context menu removes one. Its view
// is the interface file "VLBlackListViewController".
class VLBlackListViewController : public WordListEditorViewController {
    Q_OBJECT
public:
    explicit VLBlackListViewController(QObject *parent = nullptr);

    // The names shown and edited.
    QStringList &mDataSource() { return m_mDataSource; }
    QStringList dataSources() const { return m_mDataSource; }
    int editorRow() const { return m_editorRow; }
    QString mTitle() const { return m_mTitle; }
    void setMTitle(const QString &title) { m_mTitle = title; }
    QWidget *wordsView() { return view(); }

    void selectedObject(const QString &name);
    void back() override;
    void popCurrentViewController() { back(); }

protected:
    void viewDidLoad() override;

    int rowCount() const override { return int(m_mDataSource.size()); }
    QString rowText(int row) const override { return m_mDataSource.at(row); }
    // Every name can be edited and removed.
    bool isRowEditable(int) const override { return true; }
    std::shared_ptr<BBSComWord> recordToEditAtRow(int row) override;
    bool removeRow(int row) override;
    void rowRemoved() override { postChange(); }
    void prepareEditor(EditComWordsViewController *editor, bool isAdd) override;
    void editorSaved(EditComWordsViewController *editor) override;
    QString emptyListNote() const override { return QStringLiteral("还没有屏蔽的作者，点“+”添加"); }

private:
    // Hands the whole list to whoever keeps it.
    void postChange();
    static std::shared_ptr<BBSComWord> recordOfName(const QString &name);

    QStringList m_mDataSource;
    int m_editorRow = 0;
    QString m_mTitle;
};
