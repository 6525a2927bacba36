#pragma once

#include <QObject>

// Tab leaves a text box for the next control and Shift+Tab for the previous one, as in every
// other control: a tab character is never what a post, a phrase or a message needs, and without
// this a person who came into a text box by Tab could leave it only backwards. One filter of the
// application does it for every text box (QPlainTextEdit, QTextEdit) as it takes the keys.
class KeyTabLeavesText : public QObject {
    Q_OBJECT
public:
    // From now on, for the whole application; a second call does nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyTabLeavesText(QObject *parent);
};
