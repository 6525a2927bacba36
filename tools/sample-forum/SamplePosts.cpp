/*
 * Keeps posted threads, replies and uploaded pictures in memory, and builds the posts that go into
 * them. A caller typically turns the typed text into HTML with bodyOfText, wraps it with the
 * login's name and the time in postBy, and hands the result to addThread or addReply. Readers get
 * copies, so they can use them after the lock is released. The mutex is not recursive: a method
 * that holds it must not call another one that locks, while the static helpers take no lock and
 * may be called anywhere.
 */
#include "SamplePosts.h"

#include "SampleForumPeople.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

SamplePosts &SamplePosts::shared()
{
    // Built at the first call; C++ guarantees that this happens once even when two threads arrive
    // together.
    static SamplePosts posts;
    return posts;
}

QString SamplePosts::key(const QString &board, qint64 id)
{
    // Joins both parts because replies are looked up by board and id together: board "a" with id
    // 5000001 gives "a-5000001".
    return board + QLatin1Char('-') + QString::number(id);
}

qint64 SamplePosts::addThread(const QString &board, const QString &title, const SampleThreadPost &owner)
{
    const QMutexLocker lock(&m_mutex);
    // Taken and advanced under the lock, so two threads posted at once cannot share an id. The
    // counter runs across boards: 5000001, then 5000002, whichever board comes next.
    const qint64 id = m_nextThreadId++;
    // A list row needs a title to link; the forum names an untitled thread so.
    const QString shownTitle = title.trimmed().isEmpty() ? QStringLiteral("无标题") : title.trimmed();
    m_threads.append({board, id, shownTitle, owner, showsPicture(owner.bodyHtml)});
    return id;
}

void SamplePosts::addReply(const QString &board, qint64 threadId, const SampleThreadPost &reply)
{
    const QMutexLocker lock(&m_mutex);
    m_replies[key(board, threadId)].append(reply);
    // These two lists run in parallel: index i in both describes the same reply. They must grow
    // together under one lock, as threadsAnsweredBy reads them by a common index.
    m_answered.append({board, threadId});
    m_answeredBy.append(reply.userId);
}

QList<SamplePosts::Thread> SamplePosts::threadsBy(const QString &userId) const
{
    const QMutexLocker lock(&m_mutex);
    QList<Thread> threads;
    for (auto it = m_threads.crbegin(); it != m_threads.crend(); ++it) {
        // An empty id matches nobody; otherwise asking for it would collect the posts made without
        // a login.
        if (!userId.isEmpty() && it->owner.userId == userId)
            threads.append(*it);
    }
    return threads;
}

QList<QPair<QString, qint64>> SamplePosts::threadsAnsweredBy(const QString &userId) const
{
    const QMutexLocker lock(&m_mutex);
    QList<QPair<QString, qint64>> threads;
    // Walking back from the newest reply and skipping threads already listed places each thread at
    // its latest reply. Replies to A, B, then A again give A, B.
    for (qsizetype i = m_answered.size() - 1; i >= 0; --i) {
        if (!userId.isEmpty() && m_answeredBy.at(i) == userId && !threads.contains(m_answered.at(i)))
            threads.append(m_answered.at(i));
    }
    return threads;
}

std::optional<SamplePosts::Thread> SamplePosts::thread(const QString &board, qint64 id) const
{
    const QMutexLocker lock(&m_mutex);
    const auto found = std::find_if(m_threads.cbegin(), m_threads.cend(),
                                    [&](const Thread &thread) { return thread.board == board && thread.id == id; });
    return found != m_threads.cend() ? std::optional<Thread>(*found) : std::nullopt;
}

QList<SamplePosts::Thread> SamplePosts::threadsOf(const QString &board) const
{
    const QMutexLocker lock(&m_mutex);
    QList<Thread> threads;
    for (auto it = m_threads.crbegin(); it != m_threads.crend(); ++it) {
        if (it->board == board)
            threads.append(*it);
    }
    return threads;
}

QList<SamplePosts::Thread> SamplePosts::threads() const
{
    const QMutexLocker lock(&m_mutex);
    return QList<Thread>(m_threads.crbegin(), m_threads.crend());
}

QList<SampleThreadPost> SamplePosts::repliesTo(const QString &board, qint64 threadId) const
{
    const QMutexLocker lock(&m_mutex);
    // A thread without posted replies gives an empty list, and looking it up adds no entry to the
    // hash.
    return m_replies.value(key(board, threadId));
}

void SamplePosts::keepPicture(const QString &path, const QByteArray &bytes)
{
    const QMutexLocker lock(&m_mutex);
    m_pictures.insert(path, bytes);
}

QByteArray SamplePosts::picture(const QString &path) const
{
    const QMutexLocker lock(&m_mutex);
    // An unknown path gives an empty array, which a caller cannot tell from a picture stored with
    // no bytes.
    return m_pictures.value(path);
}

SampleThreadPost SamplePosts::postBy(const SampleRequest &request, const QString &bodyHtml)
{
    // The passport's "user" cookie names the account as it logged in ("w=<name>&id=<id>"), and its
    // "sso" the account's id ("S-<id>"); a name it does not give is the forum's for that id.
    const QUrlQuery user(request.cookies.value(QStringLiteral("user")));
    QString id = user.queryItemValue(QStringLiteral("id"));
    const QString sso = request.cookies.value(QStringLiteral("sso"));
    // The "sso" cookie counts only when "user" gives no id: "S-123" then yields "123".
    if (id.isEmpty() && sso.startsWith(QLatin1String("S-")))
        id = sso.mid(2);
    QString name = user.queryItemValue(QStringLiteral("w"), QUrl::FullyDecoded);
    if (name.isEmpty())
        name = SampleForumPeople::byId(id).name;
    // Last resort when neither the cookie nor the people list has a name: id 123 becomes "网友123".
    if (name.isEmpty())
        name = QStringLiteral("网友%1").arg(id);
    return {name, id, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), bodyHtml};
}

QString SamplePosts::bodyOfText(const QString &text)
{
    // The last alternative matches a typed backslash followed by the letter n, two characters, not
    // a real line feed.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r|\\\\n"));
    // Group 1 holds the address from an img element, group 2 a bare address, which must end in one
    // of the four extensions. The anchors make the whole line match, so an address inside a
    // sentence stays text.
    static const QRegularExpression picture(
        QStringLiteral("^(?:<img\\s+src=\"(http://photo\\.molan\\.test/[^\"\\s<>]+)\"\\s*/?>|(http://photo\\.molan\\.test/\\S+\\.(?:jpg|jpeg|png|gif)))$"),
        QRegularExpression::CaseInsensitiveOption);
    // As the forum writes every post: each line of text a paragraph, each picture followed by a
    // line break; the empty lines between them are the paragraphs' own gaps.
    QString body;
    for (const QString &line : text.split(lineBreak)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QRegularExpressionMatch shown = picture.match(trimmed);
        if (shown.hasMatch()) {
            const QString address = shown.captured(1).isEmpty() ? shown.captured(2) : shown.captured(1);
            // Escaping also turns a quote in a bare address into an entity, so it cannot end the
            // src attribute early.
            body += QStringLiteral("<img src=\"%1\"><br>").arg(address.toHtmlEscaped());
        } else {
            body += QStringLiteral("<p>%1</p>").arg(trimmed.toHtmlEscaped());
        }
    }
    return body;
}

bool SamplePosts::showsPicture(const QString &bodyHtml)
{
    // Works on bodies from bodyOfText because a typed "<" is escaped there, so the tag can come
    // only from its picture branch.
    return bodyHtml.contains(QLatin1String("<img "));
}
