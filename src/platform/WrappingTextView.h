#pragma once

#include <QString>
#include <QWidget>

class QTextDocument;

// Centred lines of plain text that wrap at word boundaries and, where one word is wider than a
// line (a long file path), inside that word, so that all of the text shows at any width. Its
// height follows its width (heightForWidth). A QLabel keeps an over-long word whole and cuts it
// at both sides.
class WrappingTextView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)
public:
    WrappingTextView(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The text laid out for lines of this width.
    void layOut(QTextDocument &document, int width) const;

    QString m_text;
};
