#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class KeyCatcher;
class QWidget;

// While a question is up over a form's keys, the text typed stays with them: no letter or space
// presses the question's buttons; Return, Enter, Esc, Tab and the arrows answer it. What the input
// method still makes of the keys typed before the question came reaches the question's button a
// moment later: that is the form's too. It lives as long as the question.
class QuestionKeys : public QObject {
public:
    QuestionKeys(QWidget *question, KeyCatcher *keeper);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_question;
    QPointer<KeyCatcher> m_keeper;
    QSet<int> m_down;
};
