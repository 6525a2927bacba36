#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// A row of a table. Standard cells show an image, a text and a detail text (placed by the style);
// custom cells put their own widgets in contentView(). Cells are reused: a cell handed out again
// is first cleared by prepareForReuse(), so it shows nothing of the row it showed before.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class CellStyle { Default, Value1, Value2, Subtitle };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

    explicit TableViewCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);
    ~TableViewCell() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const QString &identifier) { m_reuseIdentifier = identifier; }
    CellStyle cellStyle() const { return m_style; }

    QWidget *contentView() const { return m_contentView; }
    QLabel *textLabel();
    QLabel *detailTextLabel();
    QLabel *imageView();

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    QWidget *accessoryView() const { return m_accessoryView; }
    // The cell owns the view; a replaced one is deleted.
    void setAccessoryView(QWidget *view);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    QWidget *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(QWidget *view);
    QWidget *selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(QWidget *view);
    QColor backgroundColor() const { return m_backgroundColor; }
    // Until a colour is set here, a cell filling itself from its palette (autoFillBackground)
    // shows the palette's window colour instead of the starting white.
    void setBackgroundColor(const QColor &color);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Clears what a row put into the cell: texts, image, accessory, selection and highlight.
    // Subclasses clear their own content and call the base.
    virtual void prepareForReuse();

    // The line along the bottom, as the table asks for it.
    void setSeparator(bool visible, const QColor &color, int leftInset);

    // Places the subviews again now (after a row put a picture in, say).
    void setNeedsLayout() { layoutSubviews(); }

    // Moves the widgets an interface file put directly on the cell into the content view.
    void adoptChildrenIntoContentView();

Q_SIGNALS:
    // Pressed and released inside the cell (the table turns this into a row choice).
    void clicked();
    void accessoryButtonTapped();

protected:
    // Places the content view, the standard labels and the accessory; called on every resize.
    virtual void layoutSubviews();
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refreshAccessory();
    void refreshSelectionLook();

    CellStyle m_style;
    QString m_reuseIdentifier;
    QWidget *m_contentView = nullptr;
    QLabel *m_textLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QLabel *m_imageView = nullptr;
    AccessoryType m_accessoryType = AccessoryType::None;
    QPointer<QWidget> m_accessoryView;
    QWidget *m_standardAccessory = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    QPointer<QWidget> m_backgroundView;
    QPointer<QWidget> m_selectedBackgroundView;
    QColor m_backgroundColor = Qt::white;
    bool m_backgroundColorSet = false;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_pressed = false;
    bool m_separator = false;
    QColor m_separatorColor = QColor(200, 199, 204);
    int m_separatorInset = 15;
};
