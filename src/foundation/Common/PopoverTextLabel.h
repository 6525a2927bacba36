#pragma once

#include <QLabel>

// The text row of a PopoverView: wrapped, centred text measured and drawn by the same rule, so
// the label's size (worked out once from the text) always holds every line.
class PopoverTextLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

    PopoverTextLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);

    // The size the text takes in `font`, wrapped at `maxWidth`, at most `maxHeight` tall.
    static QSize measure(const QString &text, const QFont &font, int maxWidth, int maxHeight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
