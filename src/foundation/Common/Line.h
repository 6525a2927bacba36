#pragma once

#include <QPointer>
#include <QWidget>

class VLTableViewCell;

// The transparent view through which a VLTableViewCell draws its separator. It fills the cell's
// content view, lies behind every other subview and lets every touch through.
class Line : public QWidget {
    Q_OBJECT
public:
    explicit Line(QWidget *parent = nullptr);

    // The cell it draws for; not owned.
    VLTableViewCell *cell() const { return m_cell; }
    void setCell(VLTableViewCell *cell) { m_cell = cell; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<VLTableViewCell> m_cell;
};
