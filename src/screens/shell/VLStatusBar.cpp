/*
 * Shows a short text tip in a strip two bars high across the top of a window. showTips() places
 * the label in the upper row and slides it into the lower one, while the image variant leaves it
 * in the upper row beside an icon; hideTips() moves the label back up and then hides the strip. A
 * new tip first cancels the pending hide timer, so an earlier tip's delay cannot cut it short. Tip
 * widths depend on the strip's width or on the orientation last accepted by upNewOrientation().
 */
#include "screens/shell/VLStatusBar.h"

#include "platform/NotificationCenter.h"
#include "platform/OverlayStack.h"
#include "services/Settings.h"
#include "platform/StatusBar.h"
#include "foundation/Common/Utility.h"
#include "screens/shell/VLStatusBarViewController.h"
#include "platform/Window.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

namespace {
constexpr int kBar = StatusBar::kHeight;
}

VLStatusBar::VLStatusBar(Window *window) : QWidget(nullptr)
{
    m_root = new VLStatusBarViewController(this);
    _tipsIcon = new QLabel(this);
    _tipsIcon->setGeometry(0, 0, 20, 20);
    _tipsIcon->setStyleSheet(QStringLiteral("background: red;"));
    _tipsIcon->hide();
    _tipsLbl = new QLabel(this);
    _tipsLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = _tipsLbl->font();
    font.setPixelSize(12);
    _tipsLbl->setFont(font);
    _tipsLbl->setAutoFillBackground(true);
    _tipsLbl->setStyleSheet(QStringLiteral("color: white; background: rgb(157, 200, 240);"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The strip is the bar's height plus the row the tip slides into.
    Window *host = window ? window : Window::keyWindow();
    OverlayStack::add(host, this, OverlayStack::Level::Top, false);
    hide();
    NotificationCenter::defaultCenter().addObserver(this, StatusBar::willChangeStatusBarOrientationNotification(),
                                                    [this](const Notification &n) {
        // A notification without the key yields 0 here, which upNewOrientation() ignores.
        upNewOrientation(static_cast<InterfaceOrientation>(
            n.userInfo.value(StatusBar::statusBarOrientationUserInfoKey()).toInt()));
    });
    // Comes after OverlayStack::add(): the strip is built without a parent, and both the
    // orientation and the width are read from parentWidget().
    updateOrientation();
}

VLStatusBar::~VLStatusBar()
{
    stopTimer();
}

void VLStatusBar::updateOrientation()
{
    upNewOrientation(StatusBar::orientation(parentWidget()));
}

void VLStatusBar::upNewOrientation(InterfaceOrientation orientation)
{
    const int value = static_cast<int>(orientation);
    if (value < 1 || value > 4)
        return;
    m_orientation = orientation;
    // The window turns with the desktop window: the strip always runs along its top.
    const int width = parentWidget() ? parentWidget()->width() : 1024;
    setGeometry(0, 0, width, 2 * kBar);
}

int VLStatusBar::tipWidth(const QString &text) const
{
    if (Utility::isiPad()) {
        const int drawn = QFontMetrics(_tipsLbl->font()).boundingRect(QRect(0, 0, 320, 30), Qt::TextSingleLine, text).width();
        // The cap keeps the label inside the strip: in a strip 1024 wide, text drawn 100 wide
        // gives 120, and text drawn 1100 wide gives 1004.
        return qMin(drawn + 20, width() - 20);
    }
    return isLandscapeOrientation(m_orientation) ? 480 : 320;
}

void VLStatusBar::colourLabel()
{
    Settings *settings = Settings::defaultSetting();
    _tipsLbl->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                                .arg(settings->frontColor().name(QColor::HexArgb), settings->backgroundColor().name(QColor::HexArgb)));
}

void VLStatusBar::showTips(const QString &text)
{
    stopTimer();
    // With the strip already up, just the text changes; the label keeps its place and width.
    if (isVisible()) {
        _tipsLbl->setText(text);
        return;
    }
    _tipsIcon->clear();
    _tipsIcon->hide();
    const int w = tipWidth(text);
    _tipsLbl->setText(text);
    if (Utility::isiPad())
        colourLabel();
    const QRect start(width() - w, 0, w, kBar);
    _tipsLbl->setGeometry(start);
    // No start value is set, so the slide begins at the label's current position; the geometry has
    // to be set before it starts.
    auto *slide = new QPropertyAnimation(_tipsLbl, "pos", this);
    slide->setDuration(500);
    slide->setEndValue(QPoint(start.left(), kBar));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    show();
    raise();
}

void VLStatusBar::showTipsHideAfterDelay(const QString &text, double seconds)
{
    showTips(text);
    startHideTimer(seconds);
}

void VLStatusBar::showTipsWithImageMessage(const QPixmap &image, const QString &text)
{
    stopTimer();
    const int w = tipWidth(text);
    _tipsLbl->setGeometry(width() - w, 0, w, kBar);
    _tipsLbl->setText(text);
    // Leaves 5 pixels between icon and text: in a strip 1024 wide with a 320 tip, the label starts
    // at 704 and the icon spans 679 to 699.
    _tipsIcon->move(width() - w - 15 - 10, kBar / 2 - 10);
    _tipsIcon->setPixmap(image);
    _tipsIcon->show();
    colourLabel();
    show();
    raise();
}

void VLStatusBar::hideTips()
{
    auto *slide = new QPropertyAnimation(_tipsLbl, "pos", this);
    slide->setDuration(350);
    slide->setEndValue(QPoint(_tipsLbl->x(), 0));
    connect(slide, &QPropertyAnimation::finished, this, [this] {
        stopTimer();
        hide();
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void VLStatusBar::startHideTimer(double seconds)
{
    stopTimer();
    _hideTimer = new QTimer(this);
    _hideTimer->setSingleShot(true);
    _hideTimer->setTimerType(Qt::PreciseTimer);
    connect(_hideTimer, &QTimer::timeout, this, &VLStatusBar::hideTips);
    // 2.5 seconds become 2500 ms; a negative delay becomes 0 instead of an invalid interval.
    _hideTimer->start(qMax(0, qRound(seconds * 1000)));
}

void VLStatusBar::stopTimer()
{
    if (!_hideTimer)
        return;
    _hideTimer->stop();
    // Deletion waits for the event loop, so this may run inside the timer's own signal; the null
    // pointer makes a repeated call do nothing.
    _hideTimer->deleteLater();
    _hideTimer = nullptr;
}
