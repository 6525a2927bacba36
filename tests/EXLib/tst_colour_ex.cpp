// Colours from RRGGBBAA and AARRGGBB texts, colours back to HTML colour text, and the named colours.
#include "MolanTest.h"

#include "foundation/EXLib/UIKit-EX/UIColor+ColorC.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"

#include <QImage>
#include <QPainter>

// Checks the colour helpers from both directions: hex texts turned into colours and colours turned
// back into texts, then null handling, component builders and painting. Qt Test calls fromText and
// toHtml once for each row that the matching _data slot adds, and QFETCH picks the cells by column
// name, so a renamed column must be renamed in both slots. The remaining slots take no table and
// share no state, so they can run in any order.
class TestColourEx : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("rgba");
        QTest::addColumn<QColor>("argb");
        QTest::newRow("opaque white") << QStringLiteral("FFFFFFFF") << QColor(255, 255, 255, 255) << QColor(255, 255, 255, 255);
        QTest::newRow("opaque black") << QStringLiteral("000000FF") << QColor(0, 0, 0, 255) << QColor(0, 0, 255, 0);
        QTest::newRow("half red") << QStringLiteral("FF000080") << QColor(255, 0, 0, 128) << QColor(0, 0, 128, 255);
        QTest::newRow("lower case") << QStringLiteral("f7f7f7ff") << QColor(247, 247, 247, 255) << QColor(247, 247, 255, 247);
        // Six digits make the number 0x00FFFFFF. Read as RGBA, the top byte 00 is red and the last
        // FF is alpha; read as ARGB, the same 00 is the alpha.
        QTest::newRow("six digits are 00RRGGBB") << QStringLiteral("FFFFFF") << QColor(0, 255, 255, 255)
                                                 << QColor(255, 255, 255, 0);
        QTest::newRow("0x prefix and blanks") << QStringLiteral("  0xF7F7F7FF") << QColor(247, 247, 247, 255)
                                              << QColor(247, 247, 255, 247);
        QTest::newRow("empty is transparent black") << QString() << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0);
        QTest::newRow("no hex digits") << QStringLiteral("red") << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0);
        // Reading ends at G with the value 0x12, which sits in the lowest byte: alpha for RGBA,
        // blue for ARGB.
        QTest::newRow("stops at the first other character") << QStringLiteral("12G4") << QColor(0, 0, 0, 0x12)
                                                            << QColor(0, 0, 0x12, 0);
        QTest::newRow("0x alone is the digit 0") << QStringLiteral("0x") << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 0);
        // Nine digits do not fit in 32 bits. The expected value is all ones, not the low eight
        // digits 23456789.
        QTest::newRow("past 32 bits is opaque white") << QStringLiteral("123456789") << QColor(255, 255, 255, 255)
                                                      << QColor(255, 255, 255, 255);
    }

    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(QColor, rgba);
        QFETCH(QColor, argb);
        // Comparing the packed rgba() values looks at the 8-bit channels alone, not at how QColor
        // stores them inside.
        QCOMPARE(UIColor_ex::vl_colorWithString(text).rgba(), rgba.rgba());
        QCOMPARE(UIColor_ex::colorWithARGBString(text).rgba(), argb.rgba());
    }

    void toHtml_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("hex");
        QTest::newRow("opaque red") << UIColor_ex::redExColor() << QStringLiteral("#ff0000") << QStringLiteral("#FF0000");
        // 0.5 * 255 is 127.5, cut to 127 or 7f; rounding would give 80.
        QTest::newRow("grey of 0.5 truncates") << UIColor_ColorC::createRGBValue(0.5, 0.5, 0.5, 1.0)
                                               << QStringLiteral("#7f7f7f") << QStringLiteral("#7F7F7F");
        QTest::newRow("alpha dropped") << UIColor_ex::vl_colorWithString(QStringLiteral("F7F7F780"))
                                       << QStringLiteral("#f7f7f7") << QStringLiteral("#F7F7F7");
        QTest::newRow("out of range clamps") << QColor::fromRgbF(1.2f, -0.1f, 0.5f, 1.0f) << QStringLiteral("#ff007f")
                                             << QStringLiteral("#FF007F");
        QTest::newRow("light grey") << UIColor_ex::lightGrayExColor() << QStringLiteral("#bababa")
                                    << QStringLiteral("#BABABA");
    }

    void toHtml()
    {
        QFETCH(QColor, color);
        QFETCH(QString, html);
        QFETCH(QString, hex);
        QCOMPARE(UIColor_ex::htmlHexString(color), html);
        QCOMPARE(UIColor_ex::hexStringFromColor(color), hex);
    }

    void roundTripOfEveryByte()
    {
        // A theme colour written back to HTML keeps its exact bytes.
        for (int v = 0; v < 256; ++v) {
            // For v = 200 the text is C83764FF and the HTML #c83764. Because the conversion
            // truncates, a byte stored slightly too low would come back one less, which this loop
            // would catch.
            const QString text = QString::asprintf("%02X%02X%02XFF", v, 255 - v, v / 2);
            const QString html = QString::asprintf("#%02x%02x%02x", v, 255 - v, v / 2);
            QCOMPARE(UIColor_ex::htmlHexString(UIColor_ex::vl_colorWithString(text)), html);
        }
    }

    void nullColours()
    {
        QVERIFY(UIColor_ex::htmlHexString(QColor()).isNull());
        QVERIFY(UIColor_ex::isNull(QColor()));
        // Empty text reads as 0, 0, 0, 0, which counts as null. Opaque black and fully transparent
        // red below do not, so neither zero colour channels nor zero alpha is enough alone.
        QVERIFY(UIColor_ex::isNull(UIColor_ex::vl_colorWithString(QString())));
        QVERIFY(!UIColor_ex::isNull(UIColor_ex::blackExColor()));
        QVERIFY(!UIColor_ex::isNull(QColor(255, 0, 0, 0)));
    }

    void components()
    {
        const QColor c = UIColor_ColorC::colorFromRGBIntegers(255, 51, 0, 0.5);
        // The half alpha reads as 128 here, whereas the HTML texts cut 0.5 down to 7f.
        QCOMPARE(c.rgba(), QColor(255, 51, 0, 128).rgba());
        QCOMPARE(UIColor_ColorC::createCopyWithAlpha(c, 1.0).rgba(), QColor(255, 51, 0, 255).rgba());
        QCOMPARE(UIColor_ex::orangeExColor().rgb(), QColor::fromRgbF(1.0f, 0.4f, 0.0f).rgb());
        QVERIFY(UIColor_ex::darkGreenExColor() != UIColor_ex::orangeExColor());
        QCOMPARE(UIColor_ex::gridGreenExColor().alphaF(), 1.0f);
    }

    void paintsWithContext()
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        UIColor_ex::setToContext(UIColor_ex::blueExColor(), &painter);
        QCOMPARE(painter.pen().color(), UIColor_ex::blueExColor());
        // The one-pixel outline covers just the border of the 4 by 4 image, so blue at (1, 1)
        // proves that the brush was set as well as the pen.
        painter.drawRect(0, 0, 3, 3);
        painter.end();
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::blue));
        UIColor_ex::setFullToContext(UIColor_ex::redExColor(), nullptr); // no context, nothing happens
    }
};

MOLAN_TEST_MAIN(TestColourEx)
#include "tst_colour_ex.moc"
