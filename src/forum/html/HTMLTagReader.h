#pragma once

#include <QStringView>

// The attributes of one start tag in a page's source, one after the other, read as libxml2 reads
// them (HTMLTagSyntax): a name that cannot start one is skipped up to the next blank, a quoted
// value runs to its own quote (over "<" and ">"), an unquoted one to a blank or ">". Reading never
// goes past a given end, so that a tag that never closes costs no more than what lies before that
// end; what the tag holds beyond it is not read. libxml2 keeps the first of two attributes of one
// name (names in any case), so a reader takes the first it meets.
class HTMLTagReader {
public:
    // The tag whose name ends at `from` (just after "<div", say), read up to `end` at most.
    HTMLTagReader(QStringView page, qsizetype from, qsizetype end);

    // Where the name of the tag whose "<" is at `at` ends.
    static qsizetype nameEnd(QStringView page, qsizetype at);

    // Steps to the next attribute; false at the end of the tag or of the reading.
    bool next();
    // The attribute stepped to: its name as written, and its value (empty without one).
    QStringView name() const { return m_name; }
    QStringView value() const { return m_value; }
    bool isNamed(QStringView lowerName) const;

private:
    QChar at(qsizetype i) const { return m_page.at(i); }
    void skipBlanks();

    QStringView m_page;
    qsizetype m_at;
    qsizetype m_end;
    QStringView m_name;
    QStringView m_value;
};
