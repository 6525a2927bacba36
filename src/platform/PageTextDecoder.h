#pragma once

#include "platform/CharsetReading.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Answer bytes to text when what the answer says about its charset may be wrong.
//
// A declared charset (the Content-Type header's, the page's own meta) is trusted unless its bytes
// are plainly worse-formed in it than in the reading without a declaration (below): one or two
// flaws never overturn it, and codes its table has but maps to no character (a GBK page's
// user-defined area) are well-formed (CharsetReading::givesWayTo). Charsets that read almost any
// byte pair (the GBK family and Big5) therefore keep a wrong declaration. A single-byte charset
// reads any bytes, so it is trusted unless the bytes plainly are multi-byte text: the chain reads
// them with at most one bad sequence per eight good characters and ICU's charset detector names
// a multi-byte charset for them.
// Without a trusted declaration: UTF-8 when the bytes start with its byte-order mark or read as
// UTF-8 but for a stray flaw; then the first decoder of the chain that reads every byte cleanly
// (or whose only flaws are rare codes its table maps to no character, as U+FFFD);
// when none does, the decoder with the fewest bad sequences (the earlier one on a tie), a GBK-family
// decoder reading through GB 18030. A bad sequence costs one U+FFFD, never the rest of the text.
class PageTextDecoder {
public:
    // ICU converter names, tried in order.
    using Chain = QList<QByteArray>;

    // Code page 936, GB 18030, GBK, UTF-8, EUC-CN, Big5: how the forum's pages are read.
    static const Chain &pageChain();
    // The converter that reads a declared charset: GB 18030 for every GBK-family name, UTF-8 for
    // a UTF-16 or UTF-32 name (bytes whose declaration could be read as ASCII are neither); empty
    // when ICU knows no such charset.
    static QByteArray converterForCharset(const QByteArray &charset);
    // Whether the converter reads a GBK-family charset (GBK, code page 936, GB 2312, GB 18030).
    static bool isGbkFamily(const QByteArray &converterName);

    // The declarations in order of authority (empty ones are skipped). `assumed`, when given, is a
    // charset taken for want of a declaration that holds: only when the bytes read cleanly in it.
    // A null buffer gives a null text; a chain of UTF-8 alone gives a null text for bytes that are
    // not UTF-8.
    static QString decode(const QByteArray &bytes, const QList<QByteArray> &declared, const Chain &chain = pageChain(),
                          const QByteArray &assumed = QByteArray());

private:
    static CharsetReading readUndeclared(const QByteArray &bytes, const Chain &chain);
    static bool looksMultiByte(const QByteArray &bytes, const Chain &chain);
};
