/*
 * Shows a news item in three stages: measuring, placing and loading. heightOfCell turns the item's
 * texts and picture sizes into a NewsItemLayout stored on the item; layout() reads it back, places
 * the child views and starts the picture loads. The load handles double as "already asked" marks,
 * so itemWillChanged has to clear them before another item is shown. Pictures arrive from the
 * loader's completion or from the item's notifications, and both ways end in showPicture.
 */
#include "screens/browse/NewsCell.h"

#include "platform/AppLog.h"
#include "forum/Model/BBSNews.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "platform/Coding.h"
#include "platform/HttpRequest.h"
#include "screens/browse/NewsItemLayout.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/WebImageLoader.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QLabel>

namespace {
NewsCell::Measurer &measurer()
{
    // Empty until setMeasurer assigns through the returned reference; an empty function tests
    // false, which sends titlesize to the font metrics.
    static NewsCell::Measurer current;
    return current;
}

QRect toRect(const QRectF &rect)
{
    return rect.toRect();
}

void textColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

NewsCell::NewsCell(QWidget *parent) : ItemCell(CellStyle::Default, QStringLiteral("NewsCell"), parent)
{
    // Both subscriptions go by name alone, so a row also hears about other items; the handlers
    // compare the notification's object with their own item.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, BBSNews::photoNotificationName(), [this](const Notification &n) { updatePhoto(n); });
    center.addObserver(this, BBSNews::thumbnailNotificationName(), [this](const Notification &n) { updateThunbnail(n); });
}

NewsCell::~NewsCell()
{
    cancelPictureLoads();
}

// heightOfCell measures with this font and layout() draws with it, so a change here keeps the two
// in step.
QFont NewsCell::titleFont()
{
    static const QFont font = [] {
        QFont f;
        f.setPixelSize(15);
        f.setBold(true);
        return f;
    }();
    return font;
}

QFont NewsCell::dateFont()
{
    static const QFont font = [] {
        QFont f;
        f.setPixelSize(9);
        return f;
    }();
    return font;
}

QFont NewsCell::detailFont()
{
    static const QFont font = [] {
        QFont f;
        f.setPixelSize(13);
        return f;
    }();
    return font;
}

void NewsCell::setMeasurer(Measurer measurer_)
{
    measurer() = std::move(measurer_);
}

QSizeF NewsCell::titlesize(const QString &text, const QFont &font, const QSizeF &constraint)
{
    if (measurer())
        return measurer()(text, font, constraint);
    // The result can be taller than the constraint when the wrapped text needs more room, which is
    // why heightOfCell caps the title itself.
    const QRectF bounds(0, 0, constraint.width(), constraint.height());
    return QFontMetricsF(font).boundingRect(bounds, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text).size();
}

// Works downwards, with y as the running top edge. At width 320, a title 36 high without
// thumbnail, photo or detail puts the date line at 16 + 36 + 3 = 55, y at 55 + 19 = 74 and the
// height at 84.
double NewsCell::heightOfCell(const std::shared_ptr<BBSNews> &item, double width)
{
    if (!item)
        return 0;
    // A stored layout wins over the width passed in: the width counts only when an item is first
    // measured.
    if (const auto stored = item->layout())
        return stored->height;
    auto layout = std::make_shared<NewsItemLayout>();
    const double w = width;
    const double y0 = thumbnailYSetOff() + 16;
    const double tw = item->thumbWidth() < 1 ? 60 : double(item->thumbWidth());
    const double tw2 = qMin(tw, 60.0);
    const bool thumbnail = !item->thumbnail().isEmpty();

    // The margins take 32, and a thumbnail its width plus a gap of 10: at width 320 with a
    // thumbnail 60 wide, the title gets 320 - 32 - 70 = 218.
    const double titleLimit = w - 32 - (thumbnail ? tw2 + 10 : 0);
    const QSizeF title = titlesize(item->title(), titleFont(), QSizeF(titleLimit, 50));
    const double titleHeight = qMin(title.height(), 50.0);
    layout->titleRect = QRectF(14, y0, title.width(), titleHeight);
    double block = titleHeight;
    if (thumbnail) {
        // A thumbnail without a usable width is shown square (the ratio would divide by zero).
        double th = 60;
        // The integer cast drops the fraction: a 90 x 70 thumbnail becomes 60 wide and 46 high
        // (46.67 cut).
        if (item->thumbHeight() >= 1 && item->thumbWidth() >= 1)
            th = double(qint64(float(tw2) * float(item->thumbHeight()) / float(item->thumbWidth())));
        layout->thumbnialRect = QRectF(w - 16 - tw2, y0, tw2, th);
        // The date line starts below the taller of title and thumbnail.
        block = qMax(th, titleHeight);
    }
    const double y1 = y0 + block + 3;
    layout->sourceRect = QRectF(14, y1, 120, 13);
    layout->pubRect = QRectF(w - 136, y1, 120, 13);
    double y = y1 + 13 + 6;
    if (!item->photo().isEmpty() && item->photoWidth() >= 1 && item->photoHeight() >= 1) {
        // Widths above 249 become 250, smaller ones stay: a 400 x 300 photo is shown 250 x 187, at
        // x = 35 in a row 320 wide.
        const double pw = item->photoWidth() > 249 ? 250 : double(item->photoWidth());
        const double ph = double(qint64(float(item->photoHeight()) / float(item->photoWidth()) * float(pw)));
        layout->imageRect = QRectF((w - pw) / 2, y, pw, ph);
        y += ph + 12;
    }
    if (!item->detail().isEmpty()) {
        // The rule lies 3 above the summary, inside the gap that the date line or the photo left.
        layout->lineRect = QRectF(14, y - 3, w - 28, 1);
        const QSizeF detail = titlesize(item->detail(), detailFont(), QSizeF(w - 32, 50));
        layout->detailRect = QRectF(14, y, detail.width(), detail.height());
        y += detail.height() + 6;
    }
    // The box starts at 10 and is y high, so it ends at y + 10, the bottom of the row; the space
    // between two cards is the next row's top 10.
    layout->containerRect = QRectF(8, 10, w - 16, y);
    layout->height = y + 10;
    item->setLayout(layout);
    return layout->height;
}

std::shared_ptr<BBSNews> NewsCell::news() const
{
    return std::dynamic_pointer_cast<BBSNews>(item());
}

void NewsCell::updateUI()
{
    const auto current = news();
    // layout() only reads stored rectangles, so an item nobody has measured yet is measured here
    // at the row's own width.
    if (current && !current->layout())
        heightOfCell(current, width());
    layout();
}

void NewsCell::makeViews()
{
    // The box stands for the whole set of views: once it exists, nothing is built again.
    if (m_containerView)
        return;
    m_containerView = new QWidget(this);
    m_containerView->setObjectName(QStringLiteral("containerView"));
    m_selectedFlagView = new QWidget(this);
    m_titleLab = new QLabel(this);
    m_titleLab->setWordWrap(true);
    m_titleLab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_sourceLabel = new QLabel(this);
    m_sourceLabel->setFont(dateFont());
    m_pubdateLable = new QLabel(this);
    m_pubdateLable->setFont(dateFont());
    m_pubdateLable->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_detailLabel = new QLabel(this);
    m_detailLabel->setFont(detailFont());
    m_detailLabel->setWordWrap(true);
    m_detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_thumbnailView = new QLabel(this);
    m_thumbnailView->setAlignment(Qt::AlignCenter);
    m_imageView = new QLabel(this);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_lineView = new QWidget(this);
    for (QWidget *view : {m_containerView.data(), m_selectedFlagView.data(), static_cast<QWidget *>(m_titleLab),
                          static_cast<QWidget *>(m_sourceLabel), static_cast<QWidget *>(m_pubdateLable),
                          static_cast<QWidget *>(m_detailLabel), static_cast<QWidget *>(m_thumbnailView),
                          static_cast<QWidget *>(m_imageView), m_lineView.data()}) {
        view->setGeometry(0, 0, 0, 0);
        // Clicks pass through to the row. The show() that follows is needed because children added
        // to a visible parent stay hidden.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->show();
    }
    m_containerView->lower();
}

void NewsCell::layout()
{
    makeViews();
    const Settings *settings = Settings::defaultSetting();
    const auto current = news();
    // Without news or a stored layout, these empty rectangles shrink the parts to zero size.
    const NewsItemLayout empty;
    const NewsItemLayout &rects = current && current->layout() ? *current->layout() : empty;

    setContainerColor(settings->blockColor());
    m_containerView->setGeometry(toRect(rects.containerRect));
    m_titleLab->setFont(titleFont());
    m_titleLab->setText(current ? current->title() : QString());
    m_titleLab->setGeometry(toRect(rects.titleRect));
    textColor(m_titleLab, settings->frontColor());
    m_sourceLabel->setText(current ? current->postDateString() : QString());
    m_sourceLabel->setGeometry(toRect(rects.sourceRect));
    textColor(m_sourceLabel, settings->frontGrayColor());
    m_pubdateLable->clear();
    m_pubdateLable->setGeometry(0, 0, 0, 0);
    setFilledBackground(m_lineView, settings->borderColor());
    m_lineView->setGeometry(toRect(rects.lineRect));
    m_detailLabel->setText(current ? current->detail() : QString());
    m_detailLabel->setGeometry(toRect(rects.detailRect));
    textColor(m_detailLabel, settings->frontGrayColor());

    // The sizes must be set before the loads start, as showPicture scales to the view and draws
    // nothing into one without area.
    m_thumbnailView->setGeometry(toRect(rects.thumbnialRect));
    m_imageView->setGeometry(toRect(rects.imageRect));
    // A set handle means the picture was already asked for, so a repeated layout, as from
    // updateBackground, starts no second load.
    if (!m_thumbnailLoad && current && !current->thumbnail().isEmpty())
        m_thumbnailLoad = loadPicture(m_thumbnailView, current->thumbnail(), "thumbnailView");
    if (!m_imageLoad && current && !current->photo().isEmpty())
        m_imageLoad = loadPicture(m_imageView, current->photo(), "imageView");
    m_selectedFlagView->setGeometry(0, toRect(rects.containerRect).y(), 3, toRect(rects.containerRect).height());
    m_night = settings->night();
}

// A started load is remembered even when the picture came from the cache (a null operation), so
// each fill of the same item asks once.
std::shared_ptr<WebImageOperation> NewsCell::loadPicture(QLabel *view, const QString &url, const char *what)
{
    // Set before the request, so that a picture delivered during the call is not covered by the
    // placeholder.
    showPicture(view, Settings::defaultSetting()->placeholderImage());
    const QString referer = item() ? item()->urlString() : QString();
    // The completion may run after the label is gone; the guarded pointer is then null and the
    // picture is dropped.
    QPointer<QLabel> target(view);
    const QString name = QString::fromLatin1(what);
    auto operation = WebImageLoader::sharedLoader()->downloadImage(
        QUrl(url),
        [referer](HttpRequest &request) {
            if (!referer.isEmpty())
                request.setRequestHeader("Referer", referer.toUtf8());
        },
        [target, name](const QImage &image, const Error &error, bool) {
            if (error)
                qCInfo(lcMolan).noquote() << QStringLiteral("%1 setImageWithURL error: %2").arg(name, error.localizedDescription());
            if (target && !image.isNull())
                showPicture(target, image);
        });
    return operation ? operation : std::make_shared<WebImageOperation>();
}

void NewsCell::showPicture(QLabel *view, const QImage &image)
{
    // A null image empties the view; a real one is ignored while the view has no area to scale to.
    if (!view || image.isNull() || view->width() < 1 || view->height() < 1) {
        if (view && image.isNull())
            view->clear();
        return;
    }
    // The ratio is kept: a 100 x 50 picture in a 60 x 60 view becomes 60 x 30, centred by the
    // label's alignment.
    view->setPixmap(QPixmap::fromImage(image.scaled(view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void NewsCell::cancelPictureLoads()
{
    if (m_thumbnailLoad)
        m_thumbnailLoad->cancel();
    if (m_imageLoad)
        m_imageLoad->cancel();
    // The null handles are what lets layout() ask for pictures again.
    m_thumbnailLoad.reset();
    m_imageLoad.reset();
}

void NewsCell::itemWillChanged()
{
    // Loads are cancelled and old pixmaps removed together, so the outgoing item's pictures do not
    // appear beside the next item's text.
    cancelPictureLoads();
    if (m_thumbnailView)
        m_thumbnailView->clear();
    if (m_imageView)
        m_imageView->clear();
}

void NewsCell::updateThunbnail(const Notification &notification)
{
    const auto current = news();
    // Compared by address, so an equal but separate item does not count. The picture is picked for
    // the current day or night mode.
    if (current && Coding::objectFromVariant(notification.object).get() == current.get())
        showPicture(m_thumbnailView, current->getThumbnail(Settings::defaultSetting()->night()));
}

void NewsCell::updatePhoto(const Notification &notification)
{
    const auto current = news();
    if (current && Coding::objectFromVariant(notification.object).get() == current.get())
        showPicture(m_imageView, current->getPhoto(Settings::defaultSetting()->night()));
}

void NewsCell::setHighlighted(bool highlighted, bool animated)
{
    ItemCell::setHighlighted(highlighted, animated);
    const Settings *settings = Settings::defaultSetting();
    // layout() sets the block colour whatever the pressed state, so a layout during a press ends
    // the highlight until the next call here.
    setContainerColor(highlighted ? settings->hightLightColor() : settings->blockColor());
}

void NewsCell::setContainerColor(const QColor &color)
{
    // Before makeViews there is no box to colour and m_containerColor keeps its value; the first
    // layout() sets both.
    if (!m_containerView)
        return;
    m_containerView->setAttribute(Qt::WA_StyledBackground);
    // The selector relies on the object name given in makeViews; a different name there would lose
    // the fill and the border. HexArgb carries the colour's alpha along.
    m_containerView->setStyleSheet(QStringLiteral("#containerView { background: %1; border: 1px solid %2; }")
                                       .arg(color.name(QColor::HexArgb),
                                            Settings::defaultSetting()->borderColor().name(QColor::HexArgb)));
    m_containerColor = color;
}

void NewsCell::setItemSelected(bool selected)
{
    // The select colour is read only here, so a new one shows at the next call.
    if (m_selectedFlagView)
        setFilledBackground(m_selectedFlagView, selected ? m_selectColor : QColor(Qt::transparent));
}

void NewsCell::updateBackground()
{
    setFilledBackground(this, Settings::defaultSetting()->blockColor());
    // Views not built yet take the theme's colours from their first layout().
    if (m_containerView)
        layout();
}
