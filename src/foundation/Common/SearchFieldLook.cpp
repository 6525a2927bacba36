#include "foundation/Common/SearchFieldLook.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace {

// Keeps a field's hint colour. A style sheet that gives the field a text colour derives the hint
// from it whenever the field is styled again (its own sheet or a parent's changes), so the
// keeper puts its colour back after each such change.
class HintKeeper : public QObject {
public:
    explicit HintKeeper(QLineEdit *field) : QObject(field), m_field(field)
    {
        setObjectName(QStringLiteral("searchFieldHintKeeper"));
        field->installEventFilter(this);
    }
    static HintKeeper *of(QLineEdit *field)
    {
        auto *keeper = field->findChild<HintKeeper *>(QStringLiteral("searchFieldHintKeeper"), Qt::FindDirectChildrenOnly);
        return keeper ? keeper : new HintKeeper(field);
    }
    void keep(const QColor &colour)
    {
        m_colour = colour;
        restore();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_field && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
            restore();
        return false;
    }

private:
    void restore()
    {
        if (m_field->palette().color(QPalette::PlaceholderText) == m_colour)
            return;
        QPalette palette = m_field->palette();
        palette.setColor(QPalette::PlaceholderText, m_colour);
        m_field->setPalette(palette);
    }

    QLineEdit *m_field;
    QColor m_colour;
};

} // namespace

namespace SearchFieldLook {

QColor hintColour(bool night)
{
    // Strong enough that the thin strokes of a small hint, drawn lighter than their colour at the
    // edges, still read at 4.5:1 or more where they are drawn.
    return night ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x40, 0x40, 0x40);
}

void apply(QLineEdit *field, const QColor &background, const QColor &text, bool night)
{
    if (!field)
        return;
    HintKeeper *keeper = HintKeeper::of(field);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: 5px;"
                                        " padding: 0 6px; }")
                             .arg(background.name(QColor::HexArgb), text.name(QColor::HexArgb)));
    keeper->keep(hintColour(night));
}

} // namespace SearchFieldLook
