/*
 * Draws a section header with an arrow and a title, and reports a tap on it. A left click, Space,
 * Return or Enter ends in onTap(), which calls the delegate's headerTap by name. The tap itself
 * changes nothing here: the arrow turns only when setCollapse() is called.
 */
#include "screens/browse/CustomHeader.h"

#include "platform/AppPaths.h"
#include "services/Settings.h"
#include "foundation/Common/Line.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

namespace {
// Loaded once and shared by every header.
const QPixmap &arrowPicture()
{
    // Loaded on first use rather than at program start, because a QPixmap needs the application
    // object to exist.
    static const QPixmap picture(AppPaths::resourceFile(QStringLiteral("topic_btn_left.png")));
    return picture;
}
} // namespace

CustomHeader::CustomHeader(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    // Reached by Tab; Space or Return folds and unfolds it as a click does.
    setFocusPolicy(Qt::TabFocus);
    const Settings *settings = Settings::defaultSetting();
    m_arrow = new QLabel(this);
    m_arrow->setGeometry(8, 14, 12, 12);
    m_arrow->setScaledContents(true);
    m_arrow->setPixmap(arrowPicture());
    m_label = new QLabel(this);
    m_label->setGeometry(25, 0, frame.width() - 5, frame.height());
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, settings->frontColor());
    m_label->setPalette(text);
    QPalette background = palette();
    background.setColor(QPalette::Window, settings->backgroundColor2());
    setPalette(background);
    setAutoFillBackground(true);
}

void CustomHeader::setTitle(const QString &title)
{
    m_title = title;
    m_label->setText(title);
}

void CustomHeader::setCollapse(bool collapse)
{
    m_rotation = collapse ? 0 : 90;
    const QPixmap &picture = arrowPicture();
    if (picture.isNull())
        return;
    // Turned from the shared upright picture each time, so repeated calls don't add up: folded
    // shows it as loaded, unfolded a quarter turn on.
    m_arrow->setPixmap(collapse ? picture : picture.transformed(QTransform().rotate(90), Qt::SmoothTransformation));
}

void CustomHeader::onTap()
{
    if (!m_delegate)
        return;
    const QMetaObject *meta = m_delegate->metaObject();
    // The delegate needs no common base class, only a slot or invokable method of this exact
    // signature; without one the tap is dropped quietly.
    if (meta->indexOfMethod("headerTap(CustomHeader*)") < 0)
        return;
    QMetaObject::invokeMethod(m_delegate, "headerTap", Qt::DirectConnection, Q_ARG(CustomHeader *, this));
}

void CustomHeader::mousePressEvent(QMouseEvent *event)
{
    // Another button disarms the tap, and a release outside the header doesn't count either.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CustomHeader::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool tap = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        onTap();
}

void CustomHeader::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QColor line;
    line.setRgbF(0.4f, 0.4f, 0.4f, 0.5f);
    VLTableViewCell::strokeDashedHairline(&painter, line, QPointF(20, height()), QPointF(width() - 20, height()));
    if (hasFocus()) {
        painter.setPen(QPen(Settings::defaultSetting()->titleSelectedColor(), 2));
        // Drawn 1 inside the edge, so the pen of width 2 isn't cut off by the widget's border.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void CustomHeader::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}
