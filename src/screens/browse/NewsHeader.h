#pragma once

#include <QDateTime>
#include <QWidget>

// The header of a news list: a tab shape in the theme's block and border colours.
class NewsHeader : public QWidget {
    Q_OBJECT
public:
    explicit NewsHeader(QWidget *parent = nullptr);

    QDateTime pubDate() const { return m_pubDate; }
    void setPubDate(const QDateTime &date) { m_pubDate = date; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDateTime m_pubDate;
};
