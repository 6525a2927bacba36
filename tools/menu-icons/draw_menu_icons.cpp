// Draws the reader toolbar's pictures (and the strip's arrow, which list rows use too) into a
// folder, at twice their size in points. Our own drawings: run it again to change them.
//   g++ -std=c++20 -fPIC draw_menu_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/draw_menu_icons
//   QT_QPA_PLATFORM=offscreen /tmp/draw_menu_icons resources
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>

namespace {

// The drawings use fixed coordinates around a centre of 24, so a change here resizes the canvas
// without scaling them; only letter follows it, by centring its text in a square of this side.
constexpr int kSide = 48;  // 24 points
const QColor kDay(0x4A, 0x4A, 0x4A);
const QColor kNight(0x9A, 0x9A, 0x9A);
const QColor kDaySelected(0xE8, 0x77, 0x2E);
const QColor kNightSelected(0xC0, 0x68, 0x2C);
const QColor kNeutral(0x99, 0x99, 0x99);

using Drawing = std::function<void(QPainter &, const QColor &)>;

// Runs one drawing on a fresh canvas and writes the result; the ending of name picks the file
// format.
void save(const QString &folder, const QString &name, QSize size, const QColor &colour, const Drawing &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the drawings leave most of the canvas
    // untouched, so it has to be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, colour);
    painter.end();
    image.save(QDir(folder).filePath(name));
}

// The pen lies centred on its path: a width of 3.5 adds 1.75 on either side, and the coordinates
// below must leave room for that within the canvas.
QPen stroke(const QColor &colour, qreal width = 3.5)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void reply(QPainter &p, const QColor &c)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(6, 8, 36, 24), 7, 7);
    QPainterPath tail;
    // The tail starts at y 30 and ends at 31, above the bubble's lower edge at 8 + 24 = 32, so the
    // shapes overlap and united gives one outline with no line between them.
    tail.moveTo(14, 30);
    tail.lineTo(12, 41);
    tail.lineTo(24, 31);
    p.setPen(stroke(c));
    p.drawPath(bubble.united(tail));
    // The brush is set only now, after the outline, because drawPath would otherwise fill the
    // bubble and hide the dots.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int x : {16, 24, 32})
        p.drawEllipse(QPointF(x, 20), 2.6, 2.6);
}

void person(QPainter &p, const QColor &c, bool filled)
{
    p.setPen(stroke(c));
    p.setBrush(filled ? QBrush(c) : Qt::NoBrush);
    p.drawEllipse(QPointF(24, 16), 7.5, 7.5);
    // The shoulders peak at y 27 and the head ends at 16 + 7.5 = 23.5; with half a pen of 1.75
    // each, both edges meet at 25.25.
    QPainterPath body;
    body.moveTo(9, 42);
    body.cubicTo(9, 30, 16, 27, 24, 27);
    body.cubicTo(32, 27, 39, 30, 39, 42);
    body.closeSubpath();
    p.drawPath(body);
}

// Ten points 36 degrees apart, with radius 19 and 8.5 in turn, starting straight up: i = 0 gives
// (24, 6), i = 1 about (29, 18.1).
QPainterPath starPath()
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? 8.5 : 19;
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF point(24 + radius * qCos(angle), 25 + radius * qSin(angle));
        i ? star.lineTo(point) : star.moveTo(point);
    }
    star.closeSubpath();
    return star;
}

void star(QPainter &p, const QColor &c, bool filled)
{
    p.setPen(stroke(c, 3));
    p.setBrush(filled ? QBrush(c) : Qt::NoBrush);
    p.drawPath(starPath());
}

void globe(QPainter &p, const QColor &c)
{
    p.setPen(stroke(c, 3));
    p.drawEllipse(QPointF(24, 24), 17, 17);
    p.drawEllipse(QPointF(24, 24), 7.5, 17);
    p.drawLine(QPointF(7, 24), QPointF(41, 24));
    // At 9 above or below the centre the circle reaches √(17² − 9²) ≈ 14.4 to each side, so these
    // lines from 10 to 38 end just inside it.
    p.drawLine(QPointF(10, 15), QPointF(38, 15));
    p.drawLine(QPointF(10, 33), QPointF(38, 33));
}

void share(QPainter &p, const QColor &c)
{
    p.setPen(stroke(c));
    // The box stays open at its upper right corner to let the arrow through; with no brush set,
    // the open path is not filled.
    QPainterPath box;
    box.moveTo(22, 12);
    box.lineTo(10, 12);
    box.lineTo(10, 38);
    box.lineTo(36, 38);
    box.lineTo(36, 26);
    p.drawPath(box);
    p.drawLine(QPointF(20, 28), QPointF(39, 9));
    p.drawLine(QPointF(28, 9), QPointF(39, 9));
    p.drawLine(QPointF(39, 9), QPointF(39, 20));
}

void envelope(QPainter &p, const QColor &c)
{
    p.setPen(stroke(c, 3));
    p.drawRoundedRect(QRectF(7, 12, 34, 24), 3, 3);
    QPainterPath flap;
    flap.moveTo(8, 14);
    flap.lineTo(24, 27);
    flap.lineTo(40, 14);
    p.drawPath(flap);
}

void moon(QPainter &p, const QColor &c)
{
    QPainterPath disc;
    disc.addEllipse(QPointF(24, 24), 16, 16);
    QPainterPath bite;
    bite.addEllipse(QPointF(32, 17), 13, 13);
    // Without a pen the horns of the crescent stay sharp.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(disc.subtracted(bite));
}

void sun(QPainter &p, const QColor &c)
{
    p.setPen(stroke(c, 3));
    p.setBrush(c);
    p.drawEllipse(QPointF(24, 24), 8, 8);
    for (int i = 0; i < 8; ++i) {
        const qreal angle = qDegreesToRadians(i * 45.0);
        // Rays run from 13 to 19 from the centre. With half the pen, 1.5, the disc ends at 9.5 and
        // the round caps begin at 11.5, which leaves a gap of 2.
        p.drawLine(QPointF(24 + 13 * qCos(angle), 24 + 13 * qSin(angle)),
                   QPointF(24 + 19 * qCos(angle), 24 + 19 * qSin(angle)));
    }
}

void letter(QPainter &p, const QColor &c, int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(c);
    p.drawText(QRectF(0, 0, kSide, kSide), Qt::AlignCenter, QStringLiteral("A"));
}

// The "more on this side" arrow: a chevron pointing right, 12 × 20 points.
void chevron(QPainter &p, const QColor &c)
{
    p.setPen(stroke(c, 4));
    QPainterPath path;
    path.moveTo(7, 6);
    path.lineTo(17, 20);
    path.lineTo(7, 34);
    p.drawPath(path);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QSize icon(kSide, kSide);
    const QList<std::pair<QString, Drawing>> pictures{
        {QStringLiteral("menu_btn_reply"), reply},
        {QStringLiteral("menu_btn_view"), [](QPainter &p, const QColor &c) { person(p, c, false); }},
        {QStringLiteral("menu_btn_favor"), [](QPainter &p, const QColor &c) { star(p, c, false); }},
        {QStringLiteral("menu_btn_org"), globe},
        {QStringLiteral("menu_btn_weibo"), share},
        {QStringLiteral("menu_btn_more"), envelope},
        {QStringLiteral("menu_btn_f1"), [](QPainter &p, const QColor &c) { letter(p, c, 20); }},
        {QStringLiteral("menu_btn_f2"), [](QPainter &p, const QColor &c) { letter(p, c, 28); }},
        {QStringLiteral("menu_btn_f3"), [](QPainter &p, const QColor &c) { letter(p, c, 36); }},
    };
    // Each stem gives two files from one drawing, such as menu_btn_reply.png and
    // menu_btn_reply_nt.png.
    for (const auto &[stem, draw] : pictures) {
        save(out, stem + QStringLiteral(".png"), icon, kDay, draw);
        save(out, stem + QStringLiteral("_nt.png"), icon, kNight, draw);
    }
    // Chosen states: the starter-only view and the favourite.
    save(out, QStringLiteral("menu_btn_view_s.png"), icon, kDaySelected, [](QPainter &p, const QColor &c) { person(p, c, true); });
    save(out, QStringLiteral("menu_btn_view_nt_s.png"), icon, kNightSelected, [](QPainter &p, const QColor &c) { person(p, c, true); });
    save(out, QStringLiteral("menu_btn_favor_s.png"), icon, kDaySelected, [](QPainter &p, const QColor &c) { star(p, c, true); });
    save(out, QStringLiteral("menu_btn_favor_nt_s.png"), icon, kNightSelected, [](QPainter &p, const QColor &c) { star(p, c, true); });
    // The day-night button shows the mode a press switches to.
    save(out, QStringLiteral("menu_btn_night.png"), icon, kDay, moon);
    save(out, QStringLiteral("menu_btn_day_nt.png"), icon, kNight, sun);
    save(out, QStringLiteral("menu_brightness.png"), icon, kNeutral, sun);
    // The chevron needs its own canvas size: its tip at y 20 is the middle of a height of 40.
    save(out, QStringLiteral("topic_btn_left.png"), QSize(24, 40), kNeutral, chevron);
    return 0;
}
