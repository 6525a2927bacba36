#pragma once

#include <QString>
#include <QUrl>

class BBSComWordManager;

// What the reading panes' text menus do with the words a reader selected: the in-app browser and
// the thread pane offer the same "收藏" and "搜索".
namespace SelectedTextActions {

// The web search for `word` (escaped as the search site reads it, GB2312 where it can be); an
// empty address when the word cannot be put into one.
QUrl webSearchAddress(const QString &word);

// Adds `text` to the user's phrases, titled by its first characters, and writes the phrase file;
// false when the file could not be written.
bool saveAsPhrase(BBSComWordManager &manager, const QString &text);

} // namespace SelectedTextActions
