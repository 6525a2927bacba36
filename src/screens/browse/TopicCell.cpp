/*
 * Shows one board with its favourite star and animates the star when asked. setItem() stores the
 * board and runs updateUI(), which goes through updateBackground() to updatIndicator(), so text,
 * colours and star are refreshed together. m_flip holds the running animation; a new star request
 * ends it first.
 */
#include "screens/browse/TopicCell.h"

#include "platform/AppPaths.h"
#include "forum/Model/BBSTopic.h"
#include "foundation/Common/ElidedLabelText.h"
#include "foundation/Common/LabelTextColor.h"
#include "screens/browse/NibStretch.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTransform>
#include <QVariantAnimation>

namespace {
const bool registered = [] {
    // The constructor takes a style and an identifier before the parent, so the maker spells the
    // call out.
    UiClassRegistry::registerWidget(QStringLiteral("TopicCell"), [](QWidget *parent) -> QWidget * {
        return new TopicCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();
} // namespace

TopicCell::TopicCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
}

TopicCell::~TopicCell()
{
    if (m_flip)
        m_flip->stop();
}

void TopicCell::awakeFromNib()
{
    m_titleLabel = contentView()->findChild<QLabel *>(QStringLiteral("titleLabel"));
    m_topicDes = contentView()->findChild<QLabel *>(QStringLiteral("topicDes"));
    m_indicatorView = contentView()->findChild<QLabel *>(QStringLiteral("indicatorView"));
    m_button = contentView()->findChild<QPushButton *>(QStringLiteral("button"));
    // The content takes the cell's size before NibStretch records it, so later layouts stretch
    // from that size.
    contentView()->resize(size());
    NibStretch::record(contentView());
    initCommon();
}

void TopicCell::layoutSubviews()
{
    VLTableViewCell::layoutSubviews();
    // Geometry first: the texts are then refitted to the labels' new widths.
    NibStretch::apply(contentView());
    ElidedLabelText::refit(m_titleLabel);
    ElidedLabelText::refit(m_topicDes);
}

// A null board empties both labels and shows the unfavoured star.
void TopicCell::setItem(const std::shared_ptr<BBSTopic> &item)
{
    m_item = item;
    updateUI();
}

void TopicCell::updateUI()
{
    updateBackground();
    ElidedLabelText::setText(m_titleLabel, m_item ? m_item->name() : QString());
    ElidedLabelText::setText(m_topicDes, m_item ? m_item->desc() : QString());
}

void TopicCell::updateBackground()
{
    VLTableViewCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    setLabelTextColor(m_titleLabel, settings->frontColor());
    setLabelTextColor(m_topicDes, settings->frontGrayColor());
    updatIndicator(false);
}

bool TopicCell::isNight()
{
    return Settings::defaultSetting()->night();
}

QString TopicCell::indicatorImageName(bool favor, bool night)
{
    if (favor)
        return night ? QStringLiteral("topic_btn_favor_nt.png") : QStringLiteral("topic_btn_favor.png");
    return night ? QStringLiteral("topic_btn_unfavor_nt.png") : QStringLiteral("topic_btn_unfavor.png");
}

void TopicCell::showIndicatorImage(const QString &name)
{
    m_indicatorImage = name;
    if (m_indicatorView)
        m_indicatorView->setPixmap(QPixmap(AppPaths::resourceFile(name)));
}

void TopicCell::updatIndicator(bool animated)
{
    const QString name = indicatorImageName(m_item && m_item->favor(), isNight());
    if (m_flip) {
        // Deleting at once, rather than waiting for the deferred deletion of DeleteWhenStopped,
        // clears m_flip, so isFlipping() is right straight away.
        m_flip->stop();
        delete m_flip;
    }
    if (!animated || !m_indicatorView) {
        showIndicatorImage(name);
        return;
    }
    // A flip from the right: the old star turns away, the new one turns in.
    const QPixmap from = m_indicatorView->pixmap();
    const QPixmap to(AppPaths::resourceFile(name));
    // Set at the start, so indicatorImage() names the new star while the old one is still turning.
    m_indicatorImage = name;
    auto *flip = new QVariantAnimation(this);
    flip->setStartValue(0.0);
    flip->setEndValue(1.0);
    flip->setDuration(400);
    flip->setEasingCurve(QEasingCurve::InOutQuad);
    QPointer<QLabel> view = m_indicatorView;
    connect(flip, &QVariantAnimation::valueChanged, this, [view, from, to](const QVariant &value) {
        if (!view)
            return;
        const qreal t = value.toReal();
        const QPixmap &source = t < 0.5 ? from : to;
        // The width follows |cos(πt)|: 1 at t = 0, about 0.71 at 0.25, 0.02 at 0.5 where the
        // pictures change over, and 1 again at the end. The floor of 0.02 keeps the width from
        // collapsing to zero.
        const qreal scale = qMax<qreal>(0.02, std::abs(std::cos(t * M_PI)));
        if (source.isNull()) {
            view->clear();
            return;
        }
        view->setPixmap(source.transformed(QTransform::fromScale(scale, 1.0), Qt::SmoothTransformation));
    });
    connect(flip, &QVariantAnimation::finished, this, [this, view, to] {
        if (view)
            view->setPixmap(to);
    });
    m_flip = flip;
    flip->start(QAbstractAnimation::DeleteWhenStopped);
}
