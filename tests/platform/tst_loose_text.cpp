// Hex digits and flags read from loosely typed text: the one reading that stored settings, server
// answers, property lists and markup all go through.
#include "MolanTest.h"

#include "platform/LooseText.h"

// Checks the two readings against tables: Qt Test runs each test function once for every row its
// _data partner adds, so a new case needs only a row. Hex digits read as 0 to 15 in either case,
// with -1 for anything else. For flags, the rows allow leading white space, one sign and zeros,
// and the character after these settles the answer.
class TestLooseText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hexDigitValue_data()
    {
        // Column names and types must match the QFETCH calls below, or the test fails at run time.
        QTest::addColumn<QChar>("character");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << QChar(u'0') << 0;
        QTest::newRow("9") << QChar(u'9') << 9;
        QTest::newRow("a") << QChar(u'a') << 10;
        QTest::newRow("f") << QChar(u'f') << 15;
        QTest::newRow("A") << QChar(u'A') << 10;
        QTest::newRow("F") << QChar(u'F') << 15;
        // The neighbours of each range in ASCII.
        QTest::newRow("slash") << QChar(u'/') << -1;
        // A range one too wide would show here: ':' minus '0' gives 10, the value of 'a'.
        QTest::newRow("colon") << QChar(u':') << -1;
        QTest::newRow("at") << QChar(u'@') << -1;
        QTest::newRow("G") << QChar(u'G') << -1;
        QTest::newRow("backquote") << QChar(u'`') << -1;
        QTest::newRow("g") << QChar(u'g') << -1;
        // Digits and letters outside ASCII are no hex digits.
        QTest::newRow("full-width A") << QChar(u'\uFF21') << -1;
        // QChar::digitValue() gives 1 here and 3 for the next row, so a reading built on it fails
        // both.
        QTest::newRow("full-width 1") << QChar(u'\uFF11') << -1;
        QTest::newRow("Arabic-Indic 3") << QChar(u'\u0663') << -1;
        QTest::newRow("nul") << QChar(u'\0') << -1;
    }
    void hexDigitValue()
    {
        QFETCH(QChar, character);
        QFETCH(int, value);
        QCOMPARE(LooseText::hexDigitValue(character), value);
    }

    void boolValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yes");
        QTest::newRow("YES") << QStringLiteral("YES") << true;
        QTest::newRow("yes") << QStringLiteral("yes") << true;
        QTest::newRow("true") << QStringLiteral("true") << true;
        QTest::newRow("T alone") << QStringLiteral("T") << true;
        QTest::newRow("one") << QStringLiteral("1") << true;
        QTest::newRow("nine after zeros") << QStringLiteral("0009") << true;
        QTest::newRow("negative number") << QStringLiteral("-5") << true;
        // The white space, '+' and "00" are passed over, leaving '7', which means yes.
        QTest::newRow("white space, sign and zeros first") << QStringLiteral(" \t\n+007") << true;
        QTest::newRow("ideographic space first") << QStringLiteral("\u3000y") << true;
        // QString() is null as well as empty, and must still read as no.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("white space only") << QStringLiteral("   ") << false;
        QTest::newRow("zero") << QStringLiteral("0") << false;
        QTest::newRow("zeros then white space") << QStringLiteral("-00 ") << false;
        // White space counts only at the front: after the zero, the space ends the reading before
        // the 1.
        QTest::newRow("zero then a digit after a space") << QStringLiteral("0 1") << false;
        QTest::newRow("sign alone") << QStringLiteral("+") << false;
        QTest::newRow("two signs") << QStringLiteral("+-1") << false;
        QTest::newRow("NO") << QStringLiteral("NO") << false;
        QTest::newRow("false") << QStringLiteral("false") << false;
        // Past the zero comes 'x', neither a digit nor a yes letter.
        QTest::newRow("hex prefix") << QStringLiteral("0x1") << false;
        QTest::newRow("decimal point first") << QStringLiteral(".5") << false;
        QTest::newRow("full-width 1") << QStringLiteral("\uFF11") << false;
    }
    void boolValue()
    {
        QFETCH(QString, text);
        QFETCH(bool, yes);
        QCOMPARE(LooseText::boolValue(text), yes);
    }
};

MOLAN_TEST_MAIN(TestLooseText)
#include "tst_loose_text.moc"
