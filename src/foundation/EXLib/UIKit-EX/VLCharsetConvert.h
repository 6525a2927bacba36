#pragma once

#include <QByteArray>
#include <QString>

// The one place where answer bytes become text and text becomes percent-escaped URL text in a
// Chinese or Unicode encoding. Encodings are named by the platform's encoding ids (and the
// string-encoding values derived from them), as stored settings and callers know them.
// Every decoder either yields the whole text or a null QString: no replacement characters. Only
// stringFromAnswerData() falls back to a lenient decoding so a page is never lost.
class VLCharsetConvert {
public:
    using CFStringEncoding = quint32;
    using NSStringEncoding = quint64;

    static constexpr CFStringEncoding kCFStringEncodingInvalidId = 0xFFFFFFFFu;
    static constexpr CFStringEncoding kCFStringEncodingDOSChineseSimplif = 0x0421;   // code page 936
    static constexpr CFStringEncoding kCFStringEncodingGB_18030_2000 = 0x0632;
    static constexpr CFStringEncoding kCFStringEncodingGBK_95 = 0x0631;
    static constexpr CFStringEncoding kCFStringEncodingEUC_CN = 0x0930;
    static constexpr CFStringEncoding kCFStringEncodingBig5 = 0x0A03;
    static constexpr CFStringEncoding kCFStringEncodingBig5_E = 0x0A09;
    static constexpr CFStringEncoding kCFStringEncodingISOLatin1 = 0x0201;
    static constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;
    static constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
    static constexpr NSStringEncoding kNSStringEncodingInvalid = 0xFFFFFFFFu;

    // The answer-decoding chains of the parser bases.
    enum class DecodeChain {
        HTMLFromGBK,      // code page 936, GB 18030, GBK, UTF-8, EUC-CN, Big5-E
        JSONFromGBK,      // code page 936, GB 18030, GBK, UTF-8, Big5-E
        UserCentreJSON,   // UTF-8, GB 18030, GBK, code page 936, Big5-E
        PlainJSON,        // UTF-8 only
    };

    // The encoding's IANA charset name, or the platform's display name when it has none; empty for
    // an unknown id.
    static QString VLCFEncodeNameFrom(CFStringEncoding encoding);
    static QString VLNSEncodeNameFrom(NSStringEncoding encoding);
    // Case-blind lookup of an IANA charset name or alias; kCFStringEncodingInvalidId (logged
    // "无效编码") for a name not listed.
    static CFStringEncoding VLCFEncodingValueFromName(const QString &name);
    static NSStringEncoding VLNSEncodingValueFromName(const QString &name);
    static NSStringEncoding NSEncodingFromCF(CFStringEncoding encoding);
    static CFStringEncoding CFEncodingFromNS(NSStringEncoding encoding);

    // Bytes decoded in the named charset; null for an unknown name or invalid bytes.
    static QString VLUTF8FromData(const QByteArray &data, const QString &userEncodingName);
    // Bytes decoded in one encoding; null (logged "create CFStringRef fail") when they are not
    // valid in it. With the external-representation flag a leading byte-order mark is dropped.
    static QString ConvertData(const QByteArray &data, CFStringEncoding encode, bool externaleRep);

    // Latin-1: the encoding in which the sniffer first reads raw page bytes.
    static NSStringEncoding defaultHTMLDecodeNSStringEncoding();
    // The charset a page declares in a meta tag or its XML declaration (2 to 9 characters), or null.
    static QString IANANameFromScanHTMLData(const QByteArray &data);
    // The charset parameter of a Content-Type header value, or null.
    static QString charsetFromContentType(const QString &contentType);

    // Big5-E (served by the windows-950 table); a null buffer gives the empty text.
    static QString UTF8FromBig5Data(const QByteArray &data);
    // Code page 936; a null buffer gives the empty text.
    static QString UTF8FromSimplifGBKData(const QByteArray &data);
    static QString UTF8FromGBKData(const QByteArray &data);
    // GB 18030 (not GB 2312).
    static QString UTF8FromGB2312Data(const QByteArray &data);
    static QString UTF8FromEUC_CNGB2312Data(const QByteArray &data);
    static QString stringFromUTF8Data(const QByteArray &data);
    static QString stringFrom88591Data(const QByteArray &data);
    // The text's XML declaration replaced by one that names UTF-8.
    static QString UTF8XMLStringReplacingXMLHeader(const QString &text);
    // The text round-tripped through code page 936; "" (never null) when it can not be.
    static QString stringGBKFromUTF8(const QString &text);

    // Percent escapes of a whole URL text, replaced (decoding) or made (encoding) in UTF-8 or
    // GB 18030; null when the bytes or the text do not fit the encoding.
    static QString stringFromUTF8URLdecode(const QString &text);
    static QString stringFromGB2312URLdecode(const QString &text);
    static QString encodeStringFromUTF8URLString(const QString &text);
    static QString encodeStringFromGB2312URLString(const QString &text);
    // The text's bytes in a string encoding (4 is UTF-8); null for an encoding not listed or a
    // character it cannot hold.
    static QByteArray dataFromString(const QString &text, NSStringEncoding encoding);
    // Bytes in a string encoding to text, a replacement character for each bad sequence; null for
    // an encoding not listed.
    static QString stringFromData(const QByteArray &data, NSStringEncoding encoding);

    // Answer bytes to text. A declared charset (the HTTP header's, then for HTML the page's own
    // declaration) is used only when the bytes read cleanly in it, or nearly; otherwise UTF-8 when
    // the bytes are UTF-8 (a byte-order mark, or valid but for a stray flaw), then the chain's first
    // decoder that reads every byte, else the chain's reading with the fewest bad sequences (GB 18030
    // for the GBK family), each bad sequence one replacement character (PageTextDecoder). A null
    // buffer gives "" (PlainJSON: null); PlainJSON gives null for bytes that are not valid UTF-8.
    static QString stringFromAnswerData(const QByteArray &data, DecodeChain chain,
                                        const QString &declaredCharset = QString());
};
