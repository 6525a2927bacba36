#pragma once

#include <QByteArray>
#include <QString>

// One reading of answer bytes through one ICU converter, with the count of what went wrong.
// Every bad byte sequence becomes one U+FFFD and the reading goes on, so nothing after it is lost.
// A legacy multi-byte table's answers that are no real character (its user-defined and unassigned
// codes, which ICU maps into the private-use area, and the C1 controls some tables give stray
// bytes) count as bad sequences too and read as U+FFFD.
class CharsetReading {
public:
    enum class Byte80 {
        // GB 18030 reads the byte 0x80 as "€", as code page 936 does: the GBK-family pages that
        // GB 18030 reads were written in that code page.
        EuroInGB18030,
        // As the converter's own table has it.
        AsTableHasIt,
    };
    // An unknown converter gives a reading that is not valid. A null buffer reads as the empty text.
    static CharsetReading read(const QByteArray &bytes, const QByteArray &converterName,
                               Byte80 byte80 = Byte80::EuroInGB18030);

    bool isValid() const { return m_valid; }
    const QString &text() const { return m_text; }
    const QByteArray &converterName() const { return m_converter; }
    // Bad sequences met (each became one U+FFFD), codes that are no character included.
    int badSequences() const { return m_bad; }
    // Of those, the codes the table has but maps to no real character.
    int noCharacterCodes() const { return m_noCharacter; }
    // Places where the bytes are not well-formed in the charset: adjacent bad sequences make one
    // place (a broken character may be several sequences to a converter). Codes that map to no
    // character are well-formed and not counted here.
    int malformedRuns() const { return m_malformedRuns; }
    // Characters outside ASCII that were read well.
    int goodNonAscii() const { return m_good; }
    bool isUtf8() const { return m_utf8; }
    // Whether the converter reads more than one byte per character.
    bool isMultiByte() const { return m_multiByte; }
    bool isClean() const { return m_valid && m_bad == 0; }
    // Clean, or a stray flaw among much good text: at most one bad sequence per four well-read
    // characters for UTF-8 (whose structure random bytes almost never have), one per 64 for a
    // legacy multi-byte charset (whose tables take most byte pairs, so a wrong one fails rarely).
    bool isNearlyClean() const;
    // Whether the reading of a declared charset gives way to the reading of the same bytes in
    // `alternative`: only when the bytes have more than two malformed places more in the declared
    // charset, so a stray flaw or two on a short page never overturns a declaration. Codes the
    // declared table maps to no character (a GBK page's user-defined codes) are well-formed and
    // count for it, unless the alternative reads every code as a character and is no
    // better-formed: then they count as flaws too.
    bool givesWayTo(const CharsetReading &alternative) const;

private:
    QString m_text;
    QByteArray m_converter;
    int m_bad = 0;
    int m_noCharacter = 0;
    int m_malformedRuns = 0;
    int m_good = 0;
    bool m_valid = false;
    bool m_multiByte = false;
    bool m_utf8 = false;
};
