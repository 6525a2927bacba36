#pragma once

#include "forum/html/HTMLNode.h"
#include "forum/html/HTMLParser.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// Reads the weather service's forecast page (UTF-8 HTML) into the forecast dictionary: header
// texts ("today", "week", "DataReleaseTime", "CityName"), sunrise and sunset, one row per listed
// day under "Table_<position>" and the life indexes under "dayLiveing". One reader per answer.
class CHTMLWeatherXML {
public:
    CHTMLWeatherXML(const QString &cityID, const QByteArray &htmlData);

    // Replaces the document by the page in the bytes; NO (and no document) when they make no
    // page with a body. The dictionary starts afresh.
    bool updateHTMLData(const QByteArray &htmlData);
    std::shared_ptr<HTMLParser> mHTMLParser() const { return m_mHTMLParser; }
    // Replaces the document (or drops it) and starts a new dictionary holding only "cityid".
    void setMHTMLParser(const std::shared_ptr<HTMLParser> &parser);
    bool htmlReadly() const { return m_mHTMLParser != nullptr; }
    QString mCWID() const { return m_mCWID; }

    // Fills the dictionary from the document; nothing without one.
    void startParser();
    // The dictionary; a copy is also kept in the app's cache folder ("ml_ccc.plist") for
    // looking at a page that read wrongly.
    QVariantMap parserResult() const;
    QVariantMap parserCMResult() const { return parserResult(); }

    // The life indexes of the "aboutZS" section, and one index of it; nothing when absent.
    std::optional<QVariantList> parserIndexTop(const HTMLNode &element) const;
    std::optional<QVariantMap> parserIndexdlNode(const HTMLNode &element) const;

    // Day and night weather words of a day's weather text ("多云转晴" gives 多云 and 晴); a null
    // part when the text does not give it.
    static void splitWeatherWords(const QString &text, QString *day, QString *night);

private:
    void parseHeader(const HTMLNode &root, QString *week);
    void parseDays(const HTMLNode &root, const QString &week);

    std::shared_ptr<HTMLParser> m_mHTMLParser;
    QVariantMap m_mInfo;
    quint64 m_mDayIndex = 0;
    QString m_mCWID;
};
