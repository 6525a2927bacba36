#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>

class QAbstractButton;
class Smile;

// One page of the smiley picker: a button per smiley whose icon file is present, in rows that
// wrap at the panel's width, each button tagged with the smiley's index on the page.
class SmilesPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr qsizetype Unused = std::numeric_limits<qsizetype>::max();
    static constexpr int Gap = 10;

    explicit SmilesPanel(QWidget *parent = nullptr);

    QList<std::shared_ptr<Smile>> smilesArray() const { return m_smilesArray; }
    void setSmilesArray(const QList<std::shared_ptr<Smile>> &smiles) { m_smilesArray = smiles; }
    // The page shown, or Unused while the panel waits for reuse.
    qsizetype index() const { return m_index; }
    void setIndex(qsizetype index) { m_index = index; }
    bool isAnimation() const { return m_isAnimation; }
    void setIsAnimation(bool animation) { m_isAnimation = animation; }

    // Makes the buttons anew from the icon files (never from the network); a tap calls `action`
    // with the button. Smilies without an icon file get no button.
    void layoutButtonWithAction(const std::function<void(QAbstractButton *)> &action);
    // The smiley index a button stands for (its tag).
    static int tagOf(const QAbstractButton *button);

private:
    QList<std::shared_ptr<Smile>> m_smilesArray;
    qsizetype m_index = Unused;
    bool m_isAnimation = false;
};
