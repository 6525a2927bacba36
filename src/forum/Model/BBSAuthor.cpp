/*
 * Answers the row-based request and parser lookups with a null string whatever the row; a subclass
 * overrides them to offer channels.
 */
#include "forum/Model/BBSAuthor.h"

QString BBSAuthor::getThreadRequest(qint64 row) const
{
    Q_UNUSED(row);
    return QString();
}

QString BBSAuthor::getThreadParserClass(qint64 row) const
{
    Q_UNUSED(row);
    return QString();
}

QString BBSAuthor::getMessageRequest(qint64 row) const
{
    Q_UNUSED(row);
    return QString();
}

QString BBSAuthor::getMessageParserClass(qint64 row) const
{
    Q_UNUSED(row);
    return QString();
}
