/*
 * Keeps two properties on the label: the full text and the text last shown. setText stores both
 * and calls refit, which elides the full text to the label's present size. Before using the kept
 * text, keptText compares the shown one with the label's real text, so a text set from elsewhere
 * wins and refit leaves it alone.
 */
#include "foundation/Common/ElidedLabelText.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>
#include <QtMath>

namespace ElidedLabelText {

namespace {
const char *const FullTextProperty = "elidedLabelFullText";
const char *const ShownTextProperty = "elidedLabelShownText";

// The kept text, while the label still shows what it was given here (code that sets the label's
// text itself takes it back).
QVariant keptText(const QLabel *label)
{
    const QVariant shown = label->property(ShownTextProperty);
    if (!shown.isValid() || shown.toString() != label->text())
        return QVariant();
    return label->property(FullTextProperty);
}

// The lines a wrapping label shows whole (at least one).
int linesOf(const QLabel *label)
{
    if (!label->wordWrap())
        return 1;
    // Whole lines only: a height of 50 with lines of 20 gives 2.
    return qMax(1, label->contentsRect().height() / lineHeight(label->font()));
}
} // namespace

int lineHeight(const QFont &font)
{
    QTextLayout layout(QStringLiteral("国Ag"), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    layout.endLayout();
    // Rounded up, so a fractional height never makes linesOf count a line too many.
    return qMax(QFontMetrics(font).lineSpacing(), qCeil(line.height()));
}

QString elide(const QString &text, const QFont &font, int width, int lines)
{
    const QFontMetrics metrics(font);
    // A label that has no width yet keeps its whole text.
    if (width <= 0 || text.isEmpty())
        return text;
    if (lines <= 1)
        return metrics.elidedText(text, Qt::ElideRight, width);
    // Wrap as the label wraps; the line that would be the last shown takes the rest, elided.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QString shown;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (i == lines - 1) {
            // Takes everything from this line's start to the end of the text, not just the wrapped
            // part, so that elidedText sees whether more follows. With 3 lines and a third
            // starting at character 40, shown already holds characters 0 to 39.
            const QString rest = text.mid(line.textStart());
            const QString last = metrics.elidedText(rest, Qt::ElideRight, width);
            layout.endLayout();
            return last == rest ? text : shown + last;
        }
        shown += text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return text;
}

void setText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setProperty(FullTextProperty, text);
    // Recording the label's present text makes the check in keptText pass, so refit accepts the
    // new full text.
    label->setProperty(ShownTextProperty, label->text());
    refit(label);
}

void refit(QLabel *label)
{
    if (!label)
        return;
    const QVariant kept = keptText(label);
    if (!kept.isValid())
        return;
    const QString text = kept.toString();
    const QString shown = elide(text, label->font(), label->contentsRect().width(), linesOf(label));
    label->setText(shown);
    label->setProperty(ShownTextProperty, shown);
    label->setToolTip(shown == text ? QString() : text);
}

QString fullText(const QLabel *label)
{
    if (!label)
        return QString();
    const QVariant kept = keptText(label);
    return kept.isValid() ? kept.toString() : label->text();
}

} // namespace ElidedLabelText
