// Draws the weather icons of the weather views: one sign per weather kind, 64 × 64 pixels with a
// transparent background. The pictures in resources/ were made by this program.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor kSun(0xF5, 0xA6, 0x23);
const QColor kCloud(0xB8, 0xC4, 0xD0);
const QColor kDarkCloud(0x7D, 0x8A, 0x96);
const QColor kRain(0x3C, 0x8D, 0xDC);
const QColor kSnow(0x9F, 0xD3, 0xF5);
const QColor kBolt(0xF7, 0xD0, 0x2C);
const QColor kDust(0xC8, 0x9B, 0x5A);

// Eight rays 45 degrees apart run from 3 to 8 pixels outside the disc. With radius 12 at the
// centre of the icon they end 20 pixels out, or 21.5 with the round cap, well within the 64-pixel
// picture.
void sun(QPainter &p, QPointF centre, qreal radius)
{
    p.setPen(QPen(kSun, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * M_PI / 4;
        p.drawLine(centre + QPointF(std::cos(angle), std::sin(angle)) * (radius + 3),
                   centre + QPointF(std::cos(angle), std::sin(angle)) * (radius + 8));
    }
    // The pen of the rays would otherwise draw an outline and make the disc 1.5 pixels larger all
    // round.
    p.setPen(Qt::NoPen);
    p.setBrush(kSun);
    p.drawEllipse(centre, radius, radius);
}

// `origin` is the top left corner of the cloud's bounds, which are 48 by 28 at scale 1. At {8, 8}
// it covers x 8 to 56 and y 8 to 36, leaving the part below for drops or flakes.
void cloud(QPainter &p, QPointF origin, qreal scale, const QColor &colour)
{
    QPainterPath path;
    // The three ellipses and the rectangle overlap. With the default odd-even rule the shared
    // areas would become holes; simplified() below merges the parts into one outline by this rule.
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(QRectF(origin + QPointF(0, 10) * scale, QSizeF(22, 18) * scale));
    path.addEllipse(QRectF(origin + QPointF(12, 0) * scale, QSizeF(26, 26) * scale));
    path.addEllipse(QRectF(origin + QPointF(28, 8) * scale, QSizeF(20, 20) * scale));
    path.addRect(QRectF(origin + QPointF(10, 16) * scale, QSizeF(28, 12) * scale));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path.simplified());
}

void drops(QPainter &p, int count, qreal top)
{
    p.setPen(QPen(kRain, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        // Spreads the drops evenly from x 16 to 48: three stand at 16, 32 and 48, five are 8
        // apart. The max keeps a single drop from dividing by zero. Each one slants 4 left and 10
        // down, so `top` should stay near 50 or less.
        const qreal x = 16 + i * (32.0 / std::max(1, count - 1));
        p.drawLine(QPointF(x, top), QPointF(x - 4, top + 10));
    }
}

// Uses the same spacing as drops(). Each flake is three 10-pixel strokes crossing at 60 degrees, a
// star with six arms, centred 6 below `top`.
void flakes(QPainter &p, int count, qreal top)
{
    p.setPen(QPen(kSnow, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i) {
        const QPointF c(16 + i * (32.0 / std::max(1, count - 1)), top + 6);
        for (int k = 0; k < 3; ++k) {
            const qreal angle = k * M_PI / 3;
            const QPointF d(std::cos(angle) * 5, std::sin(angle) * 5);
            p.drawLine(c - d, c + d);
        }
    }
}

// The points are fixed, so the bolt does not follow the cloud. It starts at y 38, just below a
// cloud drawn at y 6, whose lower edge is at 34, and its tip at 63 almost touches the bottom of
// the icon.
void bolt(QPainter &p)
{
    QPolygonF shape;
    shape << QPointF(34, 38) << QPointF(26, 52) << QPointF(32, 52) << QPointF(28, 63) << QPointF(40, 47)
          << QPointF(34, 47) << QPointF(38, 38);
    p.setPen(Qt::NoPen);
    p.setBrush(kBolt);
    p.drawPolygon(shape);
}

// Lines are 9 pixels apart from y 20, alternately from x 10 to 54 and 14 to 50. Five end at y 56;
// a sixth would lie at 65, outside the picture.
void lines(QPainter &p, const QColor &colour, int count)
{
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(10 + (i % 2) * 4, 20 + i * 9), QPointF(54 - (i % 2) * 4, 20 + i * 9));
}

void dots(QPainter &p, int count)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kDust);
    // The remainders scatter the dots without a random source, so the picture is the same on each
    // run. The first three are at (12, 14), (25, 31) and (38, 48); centres stay within x 12 to 53
    // and y 14 to 53.
    for (int i = 0; i < count; ++i)
        p.drawEllipse(QPointF(12 + (i * 13) % 42, 14 + (i * 17) % 40), 2.5, 2.5);
}

using Drawing = std::function<void(QPainter &)>;

} // namespace

int main(int argc, char **argv)
{
    // Drawing text in the default icon needs the font system, which a QGuiApplication must set up
    // first.
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Each entry pairs a file name, without its extension, with its drawing. Calls paint in order,
    // later ones on top, so the sun comes before the cloud that partly covers it. Where two rows
    // of drops or flakes are used, the cloud sits higher to make room.
    const QList<std::pair<QString, Drawing>> icons = {
        {"001", [](QPainter &p) { sun(p, {32, 32}, 12); }},                                   // 晴
        {"002", [](QPainter &p) { sun(p, {22, 22}, 9); cloud(p, {12, 26}, 1.0, kCloud); }},  // 多云
        {"003", [](QPainter &p) { cloud(p, {8, 16}, 1.0, kDarkCloud); }},                      // 阴
        {"004", [](QPainter &p) { sun(p, {20, 18}, 7); cloud(p, {10, 14}, 1.0, kCloud); drops(p, 3, 46); }}, // 阵雨
        {"005", [](QPainter &p) { cloud(p, {8, 6}, 1.0, kDarkCloud); bolt(p); drops(p, 2, 42); }},          // 雷阵雨
        {"006", [](QPainter &p) { cloud(p, {8, 6}, 1.0, kDarkCloud); bolt(p); flakes(p, 2, 42); }},         // 冰雹
        {"007", [](QPainter &p) { cloud(p, {8, 6}, 1.0, kCloud); drops(p, 2, 40); flakes(p, 2, 48); }},     // 雨夹雪
        {"008", [](QPainter &p) { cloud(p, {8, 8}, 1.0, kCloud); drops(p, 2, 44); }},                       // 小雨
        {"009", [](QPainter &p) { cloud(p, {8, 8}, 1.0, kCloud); drops(p, 3, 44); }},                       // 中雨
        {"010", [](QPainter &p) { cloud(p, {8, 8}, 1.0, kDarkCloud); drops(p, 4, 44); }},                   // 大雨
        {"011", [](QPainter &p) { cloud(p, {8, 4}, 1.0, kDarkCloud); drops(p, 4, 38); drops(p, 4, 50); }},  // 暴雨
        {"012", [](QPainter &p) { cloud(p, {8, 2}, 1.0, kDarkCloud); drops(p, 5, 34); drops(p, 5, 48); }},  // 特大暴雨
        {"013", [](QPainter &p) { sun(p, {20, 18}, 7); cloud(p, {10, 14}, 1.0, kCloud); flakes(p, 3, 44); }}, // 阵雪
        {"014", [](QPainter &p) { cloud(p, {8, 8}, 1.0, kCloud); flakes(p, 2, 44); }},                        // 小雪
        {"015", [](QPainter &p) { cloud(p, {8, 8}, 1.0, kCloud); flakes(p, 3, 44); }},                        // 中雪
        {"016", [](QPainter &p) { cloud(p, {8, 4}, 1.0, kDarkCloud); flakes(p, 3, 38); flakes(p, 2, 50); }},  // 大雪
        {"017", [](QPainter &p) { cloud(p, {8, 2}, 1.0, kDarkCloud); flakes(p, 4, 34); flakes(p, 4, 48); }},  // 暴雪
        {"018", [](QPainter &p) { lines(p, kCloud, 5); }},                                                    // 雾, 霾
        {"019", [](QPainter &p) { cloud(p, {8, 8}, 1.0, kCloud); drops(p, 2, 42); p.setPen(QPen(kSnow, 3)); p.drawLine(10, 60, 54, 60); }}, // 冻雨
        {"020", [](QPainter &p) { lines(p, kDust, 4); dots(p, 8); }},                                         // 沙尘暴
        {"021", [](QPainter &p) { dots(p, 14); }},                                                            // 浮尘
        {"022", [](QPainter &p) { lines(p, kDust, 2); dots(p, 10); }},                                        // 扬沙
        {"023", [](QPainter &p) { lines(p, kDust, 5); dots(p, 12); }},                                        // 强沙尘暴
        {"default_status", [](QPainter &p) {
             // This pen draws the ring and also colours the question mark, since drawText uses the
             // current pen.
             p.setPen(QPen(kDarkCloud, 3));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(32, 32), 22, 22);
             QFont font = p.font();
             // A size in pixels, unlike one in points, does not depend on the screen's resolution.
             font.setPixelSize(28);
             font.setBold(true);
             p.setFont(font);
             p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, QStringLiteral("?"));
         }},
    };
    for (const auto &[name, draw] : icons) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so the transparent background must be filled in
        // before painting.
        image.fill(Qt::transparent);
        // A fresh painter for each icon, so no pen, brush or font carries over from the one
        // before.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        // Ends the painting before the image is saved.
        painter.end();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        // The folder is not created here, so a missing one fails at the first icon. Icons written
        // before a failure stay.
        if (!image.save(path)) {
            std::fprintf(stderr, "weather-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
