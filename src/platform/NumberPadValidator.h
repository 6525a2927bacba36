#pragma once

#include <QValidator>

// What a tablet's number pad lets into a text field: digits only, any number of them (none too).
class NumberPadValidator : public QValidator {
    Q_OBJECT
public:
    explicit NumberPadValidator(QObject *parent = nullptr) : QValidator(parent) {}
    State validate(QString &input, int &position) const override;
};
