#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BBSHtmlParser;

// The parser classes by name, so that a screen (or an author record's channel) can name the
// parser class for an answer and have it made. Classes register through MOLAN_PARSER_CLASS.
// Safe from any thread.
class BBSParserRegistry {
public:
    using Factory = std::function<std::shared_ptr<BBSHtmlParser>()>;

    template<class T>
    static bool registerClass(const QString &name)
    {
        return registerFactory(name, [] { return std::static_pointer_cast<BBSHtmlParser>(std::make_shared<T>()); });
    }
    static bool registerFactory(const QString &name, Factory factory);
    // A new, unread parser of the named class; null for an unknown name.
    static std::shared_ptr<BBSHtmlParser> create(const QString &name);
    static bool isRegistered(const QString &name);
    static QStringList registeredNames();
};

// Put first in the body of every parser class (after BBSHtmlParser itself). It answers
// className(), registers the class by name, and gives the class its constructors, each
// answering a parser of that class or null when nothing usable results:
//     auto parser = morlanContentParser::initWithGBKData(bytes);   // answer bytes, GBK first
//     parser->setMHtmlUrl(pageUrl);
// initWithHTMLData (bytes, the charset they declare) and initWithHTMLString (text) likewise.
// The class must be default-constructible; what each constructor reads is the class's
// readGBKData / readHTMLData / readHTMLString. Leaves the access public.
#define MOLAN_PARSER_CLASS(ClassName)                                                                     \
public:                                                                                                   \
    QString className() const override { return QStringLiteral(#ClassName); }                             \
    static std::shared_ptr<ClassName> initWithGBKData(const QByteArray &data,                             \
                                                      const QString &declaredCharset = QString())         \
    {                                                                                                     \
        auto parser = std::make_shared<ClassName>();                                                      \
        return parser->readGBKData(data, declaredCharset) ? parser : nullptr;                             \
    }                                                                                                     \
    static std::shared_ptr<ClassName> initWithHTMLData(const QByteArray &data)                            \
    {                                                                                                     \
        auto parser = std::make_shared<ClassName>();                                                      \
        return parser->readHTMLData(data) ? parser : nullptr;                                             \
    }                                                                                                     \
    static std::shared_ptr<ClassName> initWithHTMLString(const QString &text)                             \
    {                                                                                                     \
        auto parser = std::make_shared<ClassName>();                                                      \
        return parser->readHTMLString(text) ? parser : nullptr;                                           \
    }                                                                                                     \
    static inline const bool molanParserClassRegistered =                                                 \
        BBSParserRegistry::registerClass<ClassName>(QStringLiteral(#ClassName));
