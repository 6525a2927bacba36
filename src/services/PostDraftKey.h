#pragma once

#include <QString>

// The user-defaults key under which a posting screen keeps one field of its draft: each screen
// class keeps its own, so two kinds of screen never read each other's text.
inline QString postDraftKey(const char *screenClass, const QString &field)
{
    return QStringLiteral("_global_%1_%2_post_cache_").arg(QString::fromLatin1(screenClass), field);
}
