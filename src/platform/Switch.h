#pragma once

#include <QCheckBox>

// An on/off switch: a checkable toggle. The tag tells a screen with several switches which one
// was flipped.
class Switch : public QCheckBox {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr) : QCheckBox(parent) {}

    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

private:
    int m_tag = 0;
};
