#pragma once

#include "platform/NibAwakable.h"
#include "foundation/Common/Line.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QPointer>

#include <memory>

class BBSTopic;
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

// A board row: name, description and the favourite star, with a button over the star that the
// board list wires. The star follows the board's favourite flag and the theme; after the user
// toggles the flag the new star comes in with a flip, a theme change sets it without one.
class TopicCell : public VLTableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit TopicCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                       QWidget *parent = nullptr);
    ~TopicCell() override;

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *topicDes() const { return m_topicDes; }
    QLabel *indicatorView() const { return m_indicatorView; }
    QPushButton *button() const { return m_button; }
    std::shared_ptr<BBSTopic> item() const { return m_item; }
    void setItem(const std::shared_ptr<BBSTopic> &item);
    bool revert() const { return m_revert; }
    void setRevert(bool revert) { m_revert = revert; }

    void updateUI();
    void updateBackground() override;
    void updatIndicator(bool animated);
    static bool isNight();
    // The star picture for a board's flag in the current theme.
    static QString indicatorImageName(bool favor, bool night);
    // The star now shown.
    QString indicatorImage() const { return m_indicatorImage; }
    // A flip is running.
    bool isFlipping() const { return m_flip != nullptr; }
    virtual QColor cellColor1() const { return QColor(); }
    virtual QColor cellColor2() const { return QColor(); }

    void awakeFromNib() override;

protected:
    void layoutSubviews() override;

private:
    void showIndicatorImage(const QString &name);

    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_topicDes;
    QPointer<QLabel> m_indicatorView;
    QPointer<QPushButton> m_button;
    std::shared_ptr<BBSTopic> m_item;
    bool m_revert = false;
    QString m_indicatorImage;
    QPointer<QVariantAnimation> m_flip;
};
