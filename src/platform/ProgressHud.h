#pragma once

#include <QWidget>

class ActivityIndicatorView;
class QLabel;

// The progress overlay of a loading screen: a dark rounded box with a spinning wheel and an
// optional line of text, in the middle of the overlay's frame. It fades in and out.
class ProgressHud : public QWidget {
    Q_OBJECT
public:
    explicit ProgressHud(QWidget *parent = nullptr);

    QString labelText() const;
    void setLabelText(const QString &text);
    void show(bool animated);
    void hide(bool animated);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect boxRect() const;

    ActivityIndicatorView *m_spinner = nullptr;
    QLabel *m_label = nullptr;
};
