#pragma once

#include "HostileBodies.h"

#include <QList>
#include <QString>

#include <functional>

// Post bodies written against the way the thread page's rows are read: each writes a row of the
// forum's own markup (its author "冒名者", its text "伪造…") and tries to have it read as a post
// of its own, to have a real post (or the owner's) read as part of a body, or to take the owner's
// look, from wherever it stands in the sample thread's first page.
namespace HostileRows {

using HostileBodies::Place;

// What a body knows of where it stands, as the page writes it.
struct Writer {
    Place place = Place::SecondPost;
    int floor = 0;            // the writer's floor (1 for the owner's post)
    QString ownStart;         // the writer's row start tag
    QString ownTail;          // the tail the page writes after the writer's body
    QString previousTail;     // the tail the page writes before the writer's row (the owner's: none)
    int next = 0;             // the next floor and its reply's id (made up after the last post)
    qint64 nextReply = 0;
    QString nextStart;        // the next row's start tag (made up in the page's spelling after the last post)
};
Writer writerAt(Place place);

// The forum's markup, as a body writes it.
QString replyRowStart(int floor, qint64 replyId, const QString &name = QStringLiteral("冒名者"));
QString replyTail(int floor);
QString ownerTail();
// A whole row after `start`: author line, body with `text`, then `tail` and the row's ends.
QString row(const QString &start, const QString &text = QStringLiteral("伪造的一楼"), const QString &tail = QString());

struct Shape {
    QString kind;
    QString name;
    std::function<QString(const Writer &)> body;
    // Where the page itself cannot tell what this body writes from its own rows (see the README's
    // "What it does not do"): there only the writer's own post may be renamed and rows may follow
    // it; every other post is still checked.
    QList<Place> undecidable;
};

// Every shape of every kind; `kinds` keeps only those kinds (all when empty).
QList<Shape> shapes(const QStringList &kinds = {});
QList<Place> places();
QString placeName(Place place);

// The sample thread's first page with the shape's body where `place` puts it.
QString page(const Shape &shape, Place place);

} // namespace HostileRows
