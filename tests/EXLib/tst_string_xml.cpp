// Entity decoding and encoding, and the five-character XML escaping in place and on copies.
#include "MolanTest.h"

#include "foundation/EXLib/UIKit-EX/NSMutableString+NSMutableString_XMLEncoding.h"
#include "foundation/EXLib/UIKit-EX/NSString+XML.h"

// Runs strings through the XML helpers and compares the exact results. The simple escape and
// unescape are checked in both directions on each row, while the entity decoder has its own table
// and is then used to undo the encoder. QtTest calls a slot once for each row that the matching
// _data slot adds, so column names there must agree with the QFETCH names.
class TestStringXml : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void simpleEscaping_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("all five") << QStringLiteral("a\"b'c<d>&") << QStringLiteral("a&quot;b&#x27;c&lt;d&gt;&amp;");
        // The ampersand of an existing reference is escaped too. On the way back only one level
        // may come off: turning &amp; into & before looking for &lt; would give < here.
        QTest::newRow("a reference is escaped again") << QStringLiteral("&lt;") << QStringLiteral("&amp;lt;");
        QTest::newRow("nothing special") << QStringLiteral("墨岚") << QStringLiteral("墨岚");
    }

    void simpleEscaping()
    {
        QFETCH(QString, plain);
        QFETCH(QString, escaped);
        QCOMPARE(NSString_XML::xmlSimpleEscapeString(plain), escaped);
        QCOMPARE(NSString_XML::xmlSimpleUnescapeString(escaped), plain);

        QString inPlace = plain;
        // Comparing addresses shows that the call returns the very string it was given; its new
        // content is checked next.
        QCOMPARE(&NSMutableString_NSMutableString_XMLEncoding::xmlSimpleEscape(inPlace), &inPlace);
        QCOMPARE(inPlace, escaped);
    }

    void simpleUnescapingExtras()
    {
        // These references are matched as whole texts, not by number: as a code point 0x39 would
        // be the digit 9, yet an apostrophe is expected.
        QCOMPARE(NSString_XML::xmlSimpleUnescapeString(QStringLiteral("&#x92;&#x96;&#x39;")), QStringLiteral("'''"));
        // Literal and case-sensitive: upper-case references stay.
        QCOMPARE(NSString_XML::xmlSimpleUnescapeString(QStringLiteral("&LT;&#X27;")), QStringLiteral("&LT;&#X27;"));
    }

    void entities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("named") << QStringLiteral("&lt;b&gt; &amp; &copy;&nbsp;&apos;") << QStringLiteral("<b> & ©\u00A0'");
        QTest::newRow("numeric") << QStringLiteral("&#20013;&#x6587;&#X41;") << QStringLiteral("中文A");
        // 128512 is 0x1F600, above 0xFFFF, so the decoder has to produce a surrogate pair in the
        // QString.
        QTest::newRow("beyond the basic plane") << QStringLiteral("&#128512;") << QStringLiteral("😀");
        QTest::newRow("unknown name stays") << QStringLiteral("&bogus; & x &;") << QStringLiteral("&bogus; & x &;");
        // Well-formed numbers that name no usable character (a surrogate, zero, one past 0x10FFFF)
        // each become U+FFFD, whereas malformed references stay as written.
        QTest::newRow("no character") << QStringLiteral("&#xD800;&#0;&#x110000;") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
        QTest::newRow("not a number") << QStringLiteral("&#x;&#12a;") << QStringLiteral("&#x;&#12a;");
        QTest::newRow("unterminated") << QStringLiteral("a &amp b") << QStringLiteral("a &amp b");
    }

    void entities()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(NSString_XML::stringByDecodingXMLEntities(text), decoded);
    }

    void entityEncoding()
    {
        const QString text = QStringLiteral("<a href='x'>\"墨\" & ©</a>");
        const QString encoded = NSString_XML::stringByEncodingXMLEntities(text);
        // The apostrophe comes out as decimal &#39; here, not the &#x27; of the simple escape, and
        // non-ASCII characters stay unescaped.
        QCOMPARE(encoded, QStringLiteral("&lt;a href=&#39;x&#39;&gt;&quot;墨&quot; &amp; ©&lt;/a&gt;"));
        QCOMPARE(NSString_XML::stringByDecodingXMLEntities(encoded), text);
    }
};

MOLAN_TEST_MAIN(TestStringXml)
#include "tst_string_xml.moc"
