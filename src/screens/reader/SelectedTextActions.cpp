/*
 * Turns selected text into a web search address, escaping it in two passes and checking the
 * result, or into a phrase that the manager takes in and writes out at once.
 */
#include "screens/reader/SelectedTextActions.h"

#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/Sites.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <memory>

namespace {

constexpr const char *kWebSearchPath = "/ssid=0/from=844b/bd_pade_type/s?word=";
constexpr int kPhraseTitleLength = 10;

// A word escaped as one query value: the page-address escaping leaves the characters that
// separate query values as they are, and a word must not end the value or the address.
QString queryValueEscaped(const QString &escaped)
{
    QString value;
    value.reserve(escaped.size());
    for (const QChar c : escaped) {
        // The per cent sign passes through unchanged, so escapes already made are not escaped
        // twice: "%C4&b" becomes "%C4%26b".
        switch (c.unicode()) {
        case '&': value += QStringLiteral("%26"); break;
        case '+': value += QStringLiteral("%2B"); break;
        case '#': value += QStringLiteral("%23"); break;
        case '=': value += QStringLiteral("%3D"); break;
        default: value += c; break;
        }
    }
    return value;
}

} // namespace

namespace SelectedTextActions {

QUrl webSearchAddress(const QString &word)
{
    QString escaped = VLCharsetConvert::encodeStringFromGB2312URLString(word);
    if (escaped.isEmpty())
        escaped = VLCharsetConvert::encodeStringFromUTF8URLString(word);
    if (escaped.isEmpty())
        return {};
    // Strict parsing refuses a malformed address instead of repairing it, so the caller gets an
    // empty one.
    const QUrl address(Sites::url(QStringLiteral("webSearch"), QLatin1String(kWebSearchPath) + queryValueEscaped(escaped)),
                       QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty())
        return {};
    return address;
}

bool saveAsPhrase(BBSComWordManager &manager, const QString &text)
{
    auto word = std::make_shared<BBSComWord>();
    word->setContent(text);
    // The title is cut after filtering, so removed characters do not use up its ten places; the
    // content keeps the text unfiltered.
    word->setDes(NSString_filter::filterControlString(text).left(kPhraseTitleLength));
    manager.addWord(word);
    return manager.update();
}

} // namespace SelectedTextActions
