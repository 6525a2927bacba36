#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// A forum user as other screens see them, and the channels of their user page: titles, the
// request URL of each channel and the name of the parser class that reads its answer (made
// through BBSHtmlParser::initWithGBKDataOfClass). This base answers no channel.
class BBSAuthor {
public:
    BBSAuthor() = default;
    virtual ~BBSAuthor() = default;

    virtual QString getAuthorImage() const { return QString(); }
    virtual QStringList getThreadChannel() const { return QStringList(); }
    virtual QString getThreadRequest(qint64 row) const;
    virtual QString getThreadParserClass(qint64 row) const;
    virtual QStringList getMessageChannel() const { return QStringList(); }
    virtual QString getMessageRequest(qint64 row) const;
    virtual QString getMessageParserClass(qint64 row) const;

    // The author is the user who is logged in (the user's own page).
    bool author_login() const { return m_author_login; }
    void setAuthor_login(bool login) { m_author_login = login; }
    virtual QString author_face() const { return m_author_face; }
    void setAuthor_face(const QString &url) { m_author_face = url; }
    QString author_id() const { return m_author_id; }
    void setAuthor_id(const QString &id) { m_author_id = id; }
    QString author_name() const { return m_author_name; }
    void setAuthor_name(const QString &name) { m_author_name = name; }
    QString author_account() const { return m_author_account; }
    void setAuthor_account(const QString &account) { m_author_account = account; }

private:
    bool m_author_login = false;
    QString m_author_face;
    QString m_author_id;
    QString m_author_name;
    QString m_author_account;
};
