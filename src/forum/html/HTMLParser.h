#pragma once

#include "platform/Error.h"
#include "forum/html/HTMLNode.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class HTMLDocumentCore;

// An HTML document read leniently from page bytes: malformed markup is repaired, never reported.
// The bytes are decoded through ICU first (PageTextDecoder: a named or declared charset unless the
// bytes plainly do not fit it, a GBK-family one through GB 18030), so one bad byte sequence costs
// one replacement character instead of the rest of the page. The document lives as long as the
// parser or any node handle into it.
class HTMLParser {
public:
    // The reader itself. No bytes (a null array) is an error "HTMLParserdomain" code 1; bytes
    // that give no document are not, and the parser then has no document. A null encoding name
    // means defaultEnc().
    static std::shared_ptr<HTMLParser> initWithDataEnCharNameError(const QByteArray &data, const char *encoding,
                                                                   Error *error = nullptr);
    static std::shared_ptr<HTMLParser> initWithDataEnNameError(const QByteArray &data, const QString &encoding,
                                                               Error *error = nullptr);
    // The encoding as a string-encoding value (VLCharsetConvert), read under its IANA name.
    static std::shared_ptr<HTMLParser> initWithDataEncodingError(const QByteArray &data,
                                                                 VLCharsetConvert::NSStringEncoding encoding,
                                                                 Error *error = nullptr);
    static std::shared_ptr<HTMLParser> initWithString(const QString &text, Error *error = nullptr);
    // A page read slice by slice (HTMLSlicedRead), so that what one slice's markup opens ends with
    // it: `starts` are the offsets of the slices' first tags, the last slice runs to `end`, and
    // `roots` gets the node each slice's first tag made (a null handle where it made none).
    static std::shared_ptr<HTMLParser> initWithStringSlices(const QString &text, const QList<qsizetype> &starts,
                                                            qsizetype end, QList<HTMLNode> *roots);
    static std::shared_ptr<HTMLParser> initWithUtf8Data(const QByteArray &data, Error *error = nullptr);
    static std::shared_ptr<HTMLParser> initWithGBKData(const QByteArray &data, Error *error = nullptr);
    // In the charset the bytes declare, else GBK when they read cleanly in it, else in the charset
    // they fit (PageTextDecoder).
    static std::shared_ptr<HTMLParser> initWithHTMLData(const QByteArray &data, Error *error = nullptr);
    // Loads the URL synchronously (a file, or an HTTP request with its time-out); null when
    // loading fails, with the loader's error. Read in the charset the bytes declare, else UTF-8.
    static std::shared_ptr<HTMLParser> initWithContentsOfURL(const QUrl &url, Error *error = nullptr);

    ~HTMLParser();
    HTMLParser(const HTMLParser &) = delete;
    HTMLParser &operator=(const HTMLParser &) = delete;

    bool hasDocument() const;
    // Null handles without a document or without that element.
    HTMLNode doc() const;
    HTMLNode html() const;
    HTMLNode body() const;
    HTMLNode head() const;
    // All nodes the expression selects in the whole document; absent when it cannot be evaluated.
    std::optional<QList<HTMLNode>> searchWithXPathQuery(const QString &xpath) const;

    // "UTF-8": the encoding used when none is named.
    static QString defaultEnc();
    // The encoding in which bytes are scanned for a declared charset.
    static VLCharsetConvert::NSStringEncoding defaultHTMLDecodeNSStringEncoding();
    // The charset the bytes declare (meta tag, else XML declaration), or null.
    static QString IANANameFromScanHTMLData(const QByteArray &data);

private:
    HTMLParser() = default;
    void read(const QByteArray &data, const QString &encoding);
    // Reads well-formed UTF-8 as it stands.
    void readUtf8(const QByteArray &utf8);
    static bool namesUtf8(const QString &encoding);

    std::shared_ptr<HTMLDocumentCore> m_core;
    mutable HTMLNode m_body;
};
