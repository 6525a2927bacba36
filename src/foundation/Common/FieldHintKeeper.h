#pragma once

#include <QColor>
#include <QObject>

class QEvent;
class QLineEdit;

// Keeps a line edit's hint (placeholder) in a colour of its own. A style sheet that gives the
// field a text colour derives the hint from it (the text at half strength) whenever the field is
// styled again, by its own sheet or a parent's; the keeper puts its colour back after each such
// change. It lives as the field's child.
class FieldHintKeeper : public QObject {
public:
    // Gives `field` (nothing for null) the hint colour and keeps it; call again to change it.
    static void keep(QLineEdit *field, const QColor &colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FieldHintKeeper(QLineEdit *field);
    void restore();

    QLineEdit *m_field;
    QColor m_colour;
};
