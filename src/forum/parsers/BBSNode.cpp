/*
 * Reads one rule text into a BBSNode and carries out the integer operation a rule may hold.
 * NodeFromPath cuts the text at "-|-", drops pieces without double braces and stores each known
 * key in its field; a null field means the item was absent or "nil". optionHandle works later on
 * m_option and m_okey alone, so it needs nothing but a parsed node and the digits.
 */
#include "forum/parsers/BBSNode.h"

#include "platform/IcuRegex.h"
#include "forum/parsers/CheckedInteger.h"

#include <limits>

namespace {

const QString kSeparator = QStringLiteral("-|-");
const QString kNil = QStringLiteral("nil");

// "nil" as a value means absent.
QString valueOrAbsent(const QString &text)
{
    return text == kNil ? QString() : text;
}

} // namespace

QString BBSNode::FILERString(const QString &text)
{
    return text.trimmed();
}

// For example "{{scope:self}}-|-{{xpath:./}}-|-{{getscope:attr:href}}" gives scope "self", xpath
// "./", getscope "attr" and key "href". A text with a hyphen but no usable item still gives a
// node, with no field set, so a non-null answer does not prove that the rule says anything.
std::shared_ptr<BBSNode> BBSNode::NodeFromPath(const QString &ruleText)
{
    // The rule test is the pattern "-|-", which matches any single hyphen.
    if (ruleText.isNull() || !ruleText.contains(QLatin1Char('-')))
        return nullptr;
    auto node = std::make_shared<BBSNode>();
    QStringList collected;
    static const IcuRegex getscopePattern(QStringLiteral("getscope:(\\w+):(\\w+)"));
    const QStringList items = ruleText.split(kSeparator);
    for (const QString &rawItem : items) {
        // A value cannot contain the separator: "{{regex:a-|-b}}" falls apart into "{{regex:a" and
        // "b}}", and both pieces are skipped without notice.
        const QString item = FILERString(rawItem);
        if (item.size() < 4 || !item.startsWith(QLatin1String("{{")) || !item.endsWith(QLatin1String("}}")))
            continue;
        const QString inner = FILERString(item.mid(2, item.size() - 4));
        auto after = [&](const char *prefix) { return inner.mid(static_cast<qsizetype>(qstrlen(prefix))); };
        if (inner.startsWith(QLatin1String("scope:"))) {
            node->m_scope = valueOrAbsent(after("scope:"));
        } else if (inner.startsWith(QLatin1String("xpath:"))) {
            node->m_xpath = valueOrAbsent(after("xpath:"));
        } else if (inner.startsWith(QLatin1String("getscope:"))) {
            // Both words are needed: "getscope:text" alone leaves getscope and key null, while
            // "getscope:text:nil" gives "text" and no key.
            const IcuRegex::Match words = getscopePattern.match(inner);
            node->m_getscope = words.hasMatch ? valueOrAbsent(words.captured(1)) : QString();
            node->m_key = words.hasMatch ? valueOrAbsent(words.captured(2)) : QString();
        } else if (inner.startsWith(QLatin1String("regex:"))) {
            node->m_regex = valueOrAbsent(after("regex:"));
        } else if (inner.startsWith(QLatin1String("capture:"))) {
            node->m_capture = valueOrAbsent(after("capture:"));
        } else if (inner.startsWith(QLatin1String("value:"))) {
            const QString value = after("value:");
            if (value != kNil)
                collected.append(value);
        } else if (inner.startsWith(QLatin1String("match:"))) {
            node->m_match = valueOrAbsent(after("match:"));
        } else if (inner.startsWith(QLatin1String("default:"))) {
            node->m_defaultValue = valueOrAbsent(after("default:"));
        } else if (inner.startsWith(QLatin1String("format:"))) {
            node->m_format = valueOrAbsent(after("format:"));
        } else if (inner.startsWith(QLatin1String("option:"))) {
            node->m_option = valueOrAbsent(after("option:"));
        } else if (inner.startsWith(QLatin1String("okey:"))) {
            node->m_okey = valueOrAbsent(after("okey:"));
        } else if (inner.startsWith(QLatin1String("matchregex:"))) {
            node->m_matchregex = valueOrAbsent(after("matchregex:"));
        }
    }
    // A value item adds to the others instead of overwriting them. One value goes to m_value and
    // two or more to m_values, never both, which lets the defaults in parserScope tell a single
    // text from a list.
    if (collected.size() >= 2)
        node->m_values = collected;
    else if (collected.size() == 1)
        node->m_value = collected.first();
    return node;
}

QString BBSNode::optionHandle(const QString &digits) const
{
    if (m_option.isNull())
        return digits;
    bool fits = true;
    const qint64 n = CheckedInteger::leadingInteger(digits, &fits);
    if (!fits)
        return digits;
    qint64 result = 0;
    bool overflow = false;
    if (m_option == QLatin1String("++")) {
        overflow = __builtin_add_overflow(n, qint64(1), &result);
    } else if (m_option == QLatin1String("--")) {
        overflow = __builtin_sub_overflow(n, qint64(1), &result);
    } else if (m_option == QLatin1String("+") || m_option == QLatin1String("-") || m_option == QLatin1String("*")
               || m_option == QLatin1String("/") || m_option == QLatin1String("%")) {
        if (m_okey.isNull())
            return digits;
        const qint64 operand = CheckedInteger::leadingInteger(m_okey, &fits);
        if (!fits)
            return digits;
        if (m_option == QLatin1String("+")) {
            overflow = __builtin_add_overflow(n, operand, &result);
        } else if (m_option == QLatin1String("-")) {
            overflow = __builtin_sub_overflow(n, operand, &result);
        } else if (m_option == QLatin1String("*")) {
            overflow = __builtin_mul_overflow(n, operand, &result);
        } else if (operand == 0) {
            // Dividing by zero gives 0; the remainder by zero leaves the number.
            result = m_option == QLatin1String("/") ? 0 : n;
        } else if (n == std::numeric_limits<qint64>::min() && operand == -1) {
            // The smallest 64-bit number divided by -1 does not fit, and C++ leaves both / and %
            // undefined for it. The quotient counts as overflow and returns the digits; the
            // remainder is 0.
            overflow = m_option == QLatin1String("/");
            result = 0;
        } else {
            // Integer division cuts toward zero: 7 with "/" and okey "2" gives 3, with "%" it
            // gives 1.
            result = m_option == QLatin1String("/") ? n / operand : n % operand;
        }
    } else {
        return digits;
    }
    return overflow ? digits : QString::number(result);
}
