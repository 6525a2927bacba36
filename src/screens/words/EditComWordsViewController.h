#pragma once

#include "screens/shell/BaseModalViewController.h"

#include <QPointer>

#include <memory>

class BBSComWord;
#include <QPlainTextEdit>

// Edits one phrase record in one text (the poster blacklist edits author names with it). The done
// button writes the text into the record's shown and inserted text and reports the save to
// `navDelegate` before popping; the back button pops without a report. A back key never throws
// a changed text away without asking. Made from the interface file "EditComWordsViewController".
class EditComWordsViewController : public BaseModalViewController {
    Q_OBJECT
public:
    explicit EditComWordsViewController(QObject *parent = nullptr);
    ~EditComWordsViewController() override;

    QPlainTextEdit *mTextView() const { return m_mTextView; }
    std::shared_ptr<BBSComWord> mItem() const { return m_mItem; }
    void setMItem(const std::shared_ptr<BBSComWord> &item) { m_mItem = item; }
    bool isAdd() const { return m_isAdd; }
    void setIsAdd(bool isAdd) { m_isAdd = isAdd; }
    // The opener's own title; when empty the phrase titles are used.
    QString mTitle() const { return m_mTitle; }
    void setMTitle(const QString &title) { m_mTitle = title; }
    // What the empty field hints should be typed into it; none by default.
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);

    QString editTextString() const;
    void save();
    // Whether the text differs from the one the screen opened with.
    bool isEdited() const;
    // Esc (and the other back keys): with the text changed, asks first whether to save it ("保存"),
    // throw it away ("不保存") or go on editing ("取消", the text takes the keys again).
    void escapeAction() override;

    QSize popPreferredContentSize() const override { return QSize(320, 480); }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    QPointer<QPlainTextEdit> m_mTextView;
    std::shared_ptr<BBSComWord> m_mItem;
    bool m_isAdd = false;
    QString m_mTitle;
    QString m_hint;
    QString m_shownText;  // the text put into the field when the screen showed
};
