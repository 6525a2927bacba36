#pragma once

#include "platform/Coding.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QString>

// The small archivable base of every forum record that has a page URL.
class BBSBase : public Coding {
    MOLAN_CODING_CLASS(BBSBase)
public:
    BBSBase() = default;
    ~BBSBase() override = default;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    // Three debug lines: parentUrlString, urlString and otherDes.
    virtual QString description() const;

    // The record's page URL; for a thread its identity.
    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &urlString) { m_urlString = urlString; }
    // The URL of the board the record belongs to.
    QString parentUrlString() const { return m_parentUrlString; }
    void setParentUrlString(const QString &url) { m_parentUrlString = url; }
    // A free extra description (list rows show it in place of the post date; a page record's label).
    QString otherDes() const { return m_otherDes; }
    void setOtherDes(const QString &otherDes) { m_otherDes = otherDes; }

private:
    QString m_urlString;
    QString m_parentUrlString;
    QString m_otherDes;
};
