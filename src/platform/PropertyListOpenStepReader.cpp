/*
 * Recursive-descent parser that turns the whole text into a QVariant tree in a single pass. The
 * bytes are decoded first; from then on the methods share one cursor, m_position, and the
 * character under it decides which method consumes the next piece. A method that succeeds leaves
 * the cursor just past what it read, so its caller goes on with skipSpace() and the next
 * delimiter. Failure travels upwards as false, while fail() keeps the first reason for read() to
 * hand out.
 */
#include "platform/PropertyListOpenStepReader.h"

#include "platform/LooseText.h"
#include "platform/PropertyList.h"

#include <QStringDecoder>
#include <QVariantList>
#include <QVariantMap>

namespace {

// Because '/' is in the set, an unquoted string that has begun runs straight through a comment
// mark: a//b is one string of four characters.
bool isUnquotedCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$'
        || u == '+' || u == '/' || u == ':' || u == '.' || u == '-';
}

} // namespace

// On success *error becomes an empty string; on failure the result is an invalid QVariant. The
// error pointer itself may be null.
QVariant PropertyListOpenStepReader::read(const QByteArray &data, QString *error)
{
    QString text;
    // UTF-16 is chosen by the byte-order mark alone, and the decoder takes the byte order from
    // that same mark.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        text = decoder(data);
        if (decoder.hasError()) {
            if (error)
                *error = QStringLiteral("text property list: the UTF-16 text is malformed");
            return QVariant();
        }
    } else {
        // Stateless makes a multi-byte sequence cut off at the end of the data an error; a
        // stateful decoder would hold it back and wait for more input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder(data);
        if (decoder.hasError()) {
            if (error)
                *error = QStringLiteral("text property list: the text is not valid UTF-8");
            return QVariant();
        }
    }
    // A mark left in the text is neither space nor an unquoted character, so readString() would
    // reject it as unexpected.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    PropertyListOpenStepReader reader(text);
    QVariant value;
    bool ok = reader.skipSpace();
    // Tested before readValue() so that an empty or comment-only text gets its own message.
    if (ok && reader.atEnd())
        ok = reader.fail(QStringLiteral("the text holds no value"));
    ok = ok && reader.readValue(0, &value) && reader.skipSpace();
    // The document is exactly one value: in "{ a = 1; } x" the dictionary has been read by now,
    // but the x makes the whole read fail.
    if (ok && !reader.atEnd())
        ok = reader.fail(QStringLiteral("unexpected '%1' after the value").arg(reader.current()));
    if (error)
        *error = ok ? QString() : reader.m_error;
    return ok ? value : QVariant();
}

// Keeps the first reason, so a caller further up cannot overwrite the precise one. The line is the
// number of newlines before the cursor plus one, hence a caller may move m_position first to blame
// another place. It returns false so that callers can write "return fail(...)".
bool PropertyListOpenStepReader::fail(const QString &reason)
{
    if (m_error.isEmpty()) {
        const qsizetype upTo = qMin(m_position, m_text.size());
        const qsizetype line = QStringView(m_text).left(upTo).count(QLatin1Char('\n')) + 1;
        m_error = QStringLiteral("text property list, line %1: %2").arg(line).arg(reason);
    }
    return false;
}

bool PropertyListOpenStepReader::skipSpace()
{
    while (!atEnd()) {
        const QChar c = current();
        if (c.isSpace()) {
            ++m_position;
        } else if (c == QLatin1Char('/') && m_position + 1 < m_text.size() && m_text.at(m_position + 1) == QLatin1Char('/')) {
            // The last line may lack a newline; the comment then runs to the end of the text.
            const qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_position);
            m_position = end < 0 ? m_text.size() : end + 1;
        } else if (c == QLatin1Char('/') && m_position + 1 < m_text.size() && m_text.at(m_position + 1) == QLatin1Char('*')) {
            const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_position + 2);
            if (end < 0)
                return fail(QStringLiteral("unterminated comment"));
            m_position = end + 2;
        } else {
            break;
        }
    }
    return true;
}

bool PropertyListOpenStepReader::readValue(int depth, QVariant *value)
{
    // Bounds the recursion, and with it the stack. The outermost value has depth 0, and a string
    // inside a container counts as a level too.
    if (depth >= PropertyList::MaximumDepth)
        return fail(QStringLiteral("nested deeper than %1 levels").arg(PropertyList::MaximumDepth));
    if (!skipSpace())
        return false;
    if (atEnd())
        return fail(QStringLiteral("the text ends where a value was expected"));
    const QChar c = current();
    if (c == QLatin1Char('{'))
        return readDictionary(depth, value);
    if (c == QLatin1Char('('))
        return readArray(depth, value);
    if (c == QLatin1Char('<'))
        return readData(value);
    QString text;
    if (!readString(&text))
        return false;
    *value = text;
    return true;
}

bool PropertyListOpenStepReader::readString(QString *text)
{
    if (atEnd())
        return fail(QStringLiteral("the text ends where a string was expected"));
    const QChar c = current();
    if (c == QLatin1Char('"') || c == QLatin1Char('\''))
        return readQuotedString(text);
    if (isUnquotedCharacter(c))
        return readUnquotedString(text);
    return fail(QStringLiteral("unexpected '%1' where a value was expected").arg(c));
}

bool PropertyListOpenStepReader::readDictionary(int depth, QVariant *value)
{
    ++m_position; // '{'
    QVariantMap map;
    for (;;) {
        if (!skipSpace())
            return false;
        if (atEnd())
            return fail(QStringLiteral("the dictionary is not closed with '}'"));
        if (current() == QLatin1Char('}')) {
            ++m_position;
            break;
        }
        // Keys take the same path as string values, so they may be quoted or unquoted, but not
        // data or a container.
        QString key;
        if (!readString(&key) || !skipSpace())
            return false;
        if (atEnd() || current() != QLatin1Char('='))
            return fail(QStringLiteral("expected '=' after the key \"%1\"").arg(key.left(40)));
        ++m_position;
        QVariant item;
        if (!readValue(depth + 1, &item) || !skipSpace())
            return false;
        // The semicolon is a terminator, not a separator: "{ a = 1 }" fails although only one
        // entry is there.
        if (atEnd() || current() != QLatin1Char(';'))
            return fail(QStringLiteral("expected ';' after the value of \"%1\"").arg(key.left(40)));
        ++m_position;
        // A repeated key replaces the earlier value, and the map sorts by key, so the order in the
        // text is lost.
        map.insert(key, item);
    }
    *value = map;
    return true;
}

bool PropertyListOpenStepReader::readArray(int depth, QVariant *value)
{
    ++m_position; // '('
    QVariantList list;
    for (;;) {
        if (!skipSpace())
            return false;
        if (atEnd())
            return fail(QStringLiteral("the array is not closed with ')'"));
        if (current() == QLatin1Char(')')) {
            ++m_position;
            break;
        }
        QVariant item;
        if (!readValue(depth + 1, &item) || !skipSpace())
            return false;
        list.append(item);
        if (atEnd())
            return fail(QStringLiteral("the array is not closed with ')'"));
        // After a comma the loop returns to the ')' test, so "(a, )" gives one item. "(, a)"
        // fails, because readValue() finds the comma where a value should start.
        if (current() == QLatin1Char(','))
            ++m_position; // a comma after the last item is allowed
        else if (current() != QLatin1Char(')'))
            return fail(QStringLiteral("expected ',' or ')' in the array, found '%1'").arg(current()));
    }
    *value = list;
    return true;
}

bool PropertyListOpenStepReader::readData(QVariant *value)
{
    ++m_position; // '<'
    QByteArray bytes;
    // Holds the first digit of a byte until its partner arrives; -1 means none is waiting. For
    // <0fA1>, 0 waits, f completes 0x0F, then A waits and 1 completes 0xA1.
    int high = -1;
    for (;;) {
        // Runs before each digit, so white space and comments may even split the two digits of one
        // byte.
        if (!skipSpace())
            return false;
        if (atEnd())
            return fail(QStringLiteral("the data is not closed with '>'"));
        const QChar c = current();
        ++m_position;
        if (c == QLatin1Char('>'))
            break;
        const int digit = LooseText::hexDigitValue(c);
        if (digit < 0)
            return fail(QStringLiteral("'%1' is no hex digit in the data").arg(c));
        if (high < 0) {
            high = digit;
        } else {
            bytes.append(char((high << 4) | digit));
            high = -1;
        }
    }
    if (high >= 0)
        return fail(QStringLiteral("the data holds an odd number of hex digits"));
    *value = bytes;
    return true;
}

bool PropertyListOpenStepReader::readUnquotedString(QString *text)
{
    // readString() has already tested the first character, so the result holds at least one.
    const qsizetype start = m_position;
    while (!atEnd() && isUnquotedCharacter(current()))
        ++m_position;
    *text = m_text.mid(start, m_position - start);
    return true;
}

bool PropertyListOpenStepReader::readQuotedString(QString *text)
{
    const QChar quote = current();
    // Remembers the opening quote for the error below.
    const qsizetype start = m_position++;
    // Starts as empty rather than null, so that "" gives a real empty string.
    QString result = QLatin1String("");
    while (!atEnd() && current() != quote) {
        const QChar c = current();
        ++m_position;
        if (c != QLatin1Char('\\')) {
            result += c;
            continue;
        }
        // A backslash as the very last character leaves the loop and is reported as an unclosed
        // string.
        if (atEnd())
            break;
        const QChar e = current();
        ++m_position;
        switch (e.unicode()) {
        case 'a': result += QChar(0x07); break;
        case 'b': result += QChar(0x08); break;
        case 'f': result += QChar(0x0C); break;
        case 'n': result += QChar(0x0A); break;
        case 'r': result += QChar(0x0D); break;
        case 't': result += QChar(0x09); break;
        case 'v': result += QChar(0x0B); break;
        case 'U': {
            // Up to four hex digits make one UTF-16 unit; two escapes make a surrogate pair.
            int unit = 0;
            int digits = 0;
            while (digits < 4 && !atEnd() && LooseText::hexDigitValue(current()) >= 0) {
                // \U00e9 gives 0, 0, 14, then 14 * 16 + 9 = 233. Four digits at most keep the
                // value within 16 bits.
                unit = unit * 16 + LooseText::hexDigitValue(current());
                ++m_position;
                ++digits;
            }
            if (digits == 0)
                return fail(QStringLiteral("\\U without hex digits"));
            result += QChar(char16_t(unit));
            break;
        }
        default:
            if (e.unicode() >= '0' && e.unicode() <= '7') {
                // Up to three octal digits name a character of the single-byte range.
                int code = e.unicode() - '0';
                // The first digit is already in code, so at most two more follow: \351 gives 3,
                // 29, then 233. A shorter escape ends at the first character that is no octal
                // digit.
                for (int digits = 1; digits < 3 && !atEnd() && current().unicode() >= '0' && current().unicode() <= '7'; ++digits) {
                    code = code * 8 + (current().unicode() - '0');
                    ++m_position;
                }
                // Three digits can reach 511, so the mask keeps the low eight bits: \777 becomes
                // 255.
                result += QChar(char16_t(code & 0xFF));
            } else {
                // \" \' \\ and any other escaped character stand for themselves.
                result += e;
            }
        }
    }
    if (atEnd()) {
        // Moves back so that fail() names the line where the string opens, not the last line of
        // the text.
        m_position = start;
        return fail(QStringLiteral("the quoted string is not closed"));
    }
    ++m_position; // closing quote
    *text = result;
    return true;
}
