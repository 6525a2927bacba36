#pragma once

#include "platform/DelegateRef.h"

#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
#include "platform/SearchBarDelegate.h"

// A search field with an optional cancel button at its right and an optional row of scope buttons
// below it (one is always selected while there are scopes). Editing begins when the field takes the
// focus (or becomeFirstResponder) and the delegate agrees; it ends when the field loses the focus
// (or resignFirstResponder). Enter is the search button, Esc the cancel button. Only the user's
// actions reach the delegate (and the signals); setting the text or the scope in code tells nobody.
// Screens reach the field and the buttons through the accessors to style them.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 44;
    static constexpr int ScopeBarHeight = 44;

    explicit SearchBar(QWidget *parent = nullptr);
    ~SearchBar() override;

    void setDelegate(SearchBarDelegate *delegate);
    SearchBarDelegate *delegate() const { return m_delegate.get(); }

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);

    QStringList scopeButtonTitles() const { return m_scopeTitles; }
    // New buttons for the titles; the selection stays when it is still in range, else the first.
    void setScopeButtonTitles(const QStringList &titles);
    int selectedScopeButtonIndex() const { return m_selectedScope; }
    void setSelectedScopeButtonIndex(int index);
    bool showsScopeBar() const { return m_showsScopeBar; }
    void setShowsScopeBar(bool shows);

    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows, bool animated = false);

    bool isFirstResponder() const { return m_editing; }
    // Asks the delegate, then takes the keyboard. Answers whether editing now runs.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool canResignFirstResponder() const { return true; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    // Height for the field and, when shown, the scope row.
    void sizeToFit();
    QSize sizeHint() const override;

    // ---- parts, for styling
    QLineEdit *textField() const { return m_field; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QList<QPushButton *> scopeButtons() const { return m_scopeButtons; }
    QWidget *scopeBar() const { return m_scopeBar; }

Q_SIGNALS:
    void editingBegan();
    void textEdited(const QString &text);
    void editingEnded();
    void searchButtonClicked();
    void cancelButtonClicked();
    void selectedScopeChanged(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void scopeClicked(int index);
    void cancelClicked();
    void endEditing();

    DelegateRef<SearchBarDelegate> m_delegate;
    QPointer<QLineEdit> m_field;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QWidget> m_scopeBar;
    QList<QPushButton *> m_scopeButtons;
    QButtonGroup *m_scopeGroup = nullptr;
    QStringList m_scopeTitles;
    int m_selectedScope = -1;
    bool m_showsScopeBar = false;
    bool m_showsCancel = false;
    bool m_editing = false;
    bool m_beginning = false;
    // A click into the field begins editing when the button comes up.
    bool m_beginOnRelease = false;
    QColor m_backgroundColor = QColor(201, 201, 206);
};
