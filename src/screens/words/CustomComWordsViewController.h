#pragma once

#include "screens/words/WordListEditorViewController.h"

#include <QList>

#include <memory>

class BBSComWord;
class VLWordsView;

// The phrase list: the user's phrases (which can be opened in the editor and deleted) above the
// shipped ones (which cannot). "+" adds a phrase through the editor. The user's file is written
// after every add, edit and delete. Its view, from the interface file
// "CustomComWordsViewController", is a VLWordsView that holds the two lists.
class CustomComWordsViewController : public WordListEditorViewController {
    Q_OBJECT
public:
    explicit CustomComWordsViewController(QObject *parent = nullptr);

    VLWordsView *wordsView();
    // The managers' own records: the user's, then the defaults.
    QList<std::shared_ptr<BBSComWord>> dataSources() const { return m_mDataSource; }

    void reloadDataSource();
    // Only the user's own phrases (the first rows) can be edited or deleted.
    bool isCanEidtOfCellIndex(int index) const;
    void selectedObject(const std::shared_ptr<BBSComWord> &word);
    bool updateDataSource();
    void back() override;

protected:
    void viewDidLoad() override;

    int rowCount() const override { return int(m_mDataSource.size()); }
    QString rowText(int row) const override;
    bool isRowEditable(int row) const override { return isCanEidtOfCellIndex(row); }
    std::shared_ptr<BBSComWord> recordToEditAtRow(int row) override { return m_mDataSource.at(row); }
    bool removeRow(int row) override;
    void editorSaved(EditComWordsViewController *editor) override;

private:
    int customCount() const;

    QList<std::shared_ptr<BBSComWord>> m_mDataSource;
};
