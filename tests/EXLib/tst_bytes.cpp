// Byte messages and their checksums; number comparison and formatting.
#include "MolanTest.h"
#include "foundation/EXLib/UIKit-EX/NSMutableData+BYTES.h"
#include "foundation/EXLib/UIKit-EX/NSNumber+CTEX.h"

#include <QTemporaryFile>

#include <unicode/locid.h>

#include <cstdio>
#include <unistd.h>

using namespace NSMutableData_BYTES;

// Expected bytes and texts are literals, so a change in byte order, checksum or rounding shows up
// as a failed comparison. QtTest runs initTestCase first, then calls a slot once for each row its
// `_data` partner adds.
class TestBytes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts use commas for groups and a point for fractions, so ICU's default
        // locale is pinned here, before any formatting runs, whatever the machine's own locale is.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        QVERIFY(U_SUCCESS(status));
    }

    void appenders()
    {
        QByteArray message;
        append16BE(message, 0x1234);
        append16LE(message, 0x1234);
        append32BE(message, 0x01020304);
        append16BE(message, 0x7ABCDE);   // only the low 16 bits
        // A value wider than its field loses its high bits: 0x1FF leaves ff, just as -2 becomes fe
        // and 200 becomes c8 below.
        appendByte(message, 0x1FF);
        append8B(message, -2);
        appendU8B(message, 200);
        appendUTF8String(message, QStringLiteral("中a"));
        QCOMPARE(message.toHex(' '), QByteArray("12 34 34 12 01 02 03 04 bc de ff fe c8 e4 b8 ad 61"));

        QByteArray text;
        // The explicit length 5 keeps the embedded NUL in the string, yet the appended text must
        // stop there: "ab" arrives and "cd" does not.
        appendUTF8String(text, QString::fromUtf8("ab\0cd", 5));
        QCOMPARE(text, QByteArray("ab"));
        appendUTF8String(text, QString());
        QCOMPARE(text, QByteArray("ab"));
    }

    void crc16_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        // 0x4B37 is the well-known CRC-16/MODBUS check value for these nine digits.
        QTest::newRow("check value") << QByteArray("123456789") << 0x4B37;
        // With no bytes to fold in, the result is the untouched start value 0xFFFF.
        QTest::newRow("empty") << QByteArray() << 0xFFFF;
        QByteArray counting;
        for (int i = 0; i < 256; ++i)
            counting.append(static_cast<char>(i));
        QTest::newRow("every byte value") << counting << 0xDE6C;
        QByteArray longer;
        for (int i = 0; i < 300; ++i)
            longer.append(static_cast<char>((i * 7 + 3) & 0xFF));
        QTest::newRow("longer than 255 bytes") << longer << 0x709D;
    }

    void crc16()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        // The call is qualified because this slot has the same name and would hide the function
        // found through the using directive.
        QCOMPARE(int(NSMutableData_BYTES::crc16(bytes)), crc);
    }

    void crc8()
    {
        QCOMPARE(int(NSMutableData_BYTES::crc8(QByteArray("\x01\x02\x04", 3))), 0x07);
        QCOMPARE(int(NSMutableData_BYTES::crc8(QByteArray("\xA5", 1))), 0xA5);
        // Nothing to sum is told in the log, never on the standard output.
        QTemporaryFile file;
        QVERIFY(file.open());
        std::fflush(stdout);
        // Standard output is pointed at the temporary file for one call. The flush before keeps
        // earlier buffered text out of the file; the flush after pushes whatever the call printed
        // into it before the descriptor is restored.
        const int saved = ::dup(STDOUT_FILENO);
        ::dup2(file.handle(), STDOUT_FILENO);
        QTest::ignoreMessage(QtWarningMsg, "In  cor_ap_checksum the input pointer is null !!!!");
        const int empty = NSMutableData_BYTES::crc8(QByteArray());
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        // Compared only after the restore, so a failure report reaches the real output.
        QCOMPARE(empty, 255);
        // The duplicated descriptor shares its offset with the file, so anything printed would
        // have moved it; reading has to start from the beginning.
        file.seek(0);
        QCOMPARE(file.readAll(), QByteArray());
    }

    void numberComparisons_data()
    {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("equal integers") << QVariant(5) << QVariant(5) << 0;
        QTest::newRow("integer and double") << QVariant(2) << QVariant(2.5) << -1;
        QTest::newRow("negative and unsigned") << QVariant(-1) << QVariant(quint64(1)) << -1;
        // Read as signed 64-bit, the left value would be -1 and the order would flip.
        QTest::newRow("large unsigned") << QVariant(quint64(18446744073709551615ULL)) << QVariant(qint64(9223372036854775807LL)) << 1;
        // These are 2^53 + 1 and 2^53, which become the same double, so integers have to be
        // compared as integers.
        QTest::newRow("close 64-bit integers") << QVariant(qint64(9007199254740993LL)) << QVariant(qint64(9007199254740992LL)) << 1;
        QTest::newRow("bool as number") << QVariant(true) << QVariant(1) << 0;
    }

    void numberComparisons()
    {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(int, order);
        // One sign settles four answers: for 2 and 2.5 the order is -1, giving true, true, false,
        // false.
        QCOMPARE(NSNumber_CTEX::isLessThan(a, b), order < 0);
        QCOMPARE(NSNumber_CTEX::isLessThanOrEqualTo(a, b), order <= 0);
        QCOMPARE(NSNumber_CTEX::isGreaterThan(a, b), order > 0);
        QCOMPARE(NSNumber_CTEX::isGreaterThanOrEqualTo(a, b), order >= 0);
    }

    void decimalText_data()
    {
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<int>("secondaryGrouping");
        QTest::addColumn<QString>("text");
        QTest::newRow("groups of three") << QVariant(1234567) << 3 << "1,234,567";
        // Only the last group has three digits, the ones before it have two: 789, then 56, 34 and
        // 12.
        QTest::newRow("secondary groups of two") << QVariant(123456789) << 2 << "12,34,56,789";
        // A tie at the third decimal; rounding half to even would give 1 instead of 1.001.
        QTest::newRow("fraction rounds half up") << QVariant(1.0005) << 3 << "1.001";
        // Ties move away from zero, so the negative number goes down to -2.002, not up to -2.001.
        QTest::newRow("negative half up") << QVariant(-2.0015) << 3 << "-2.002";
        QTest::newRow("small") << QVariant(12) << 2 << "12";
    }

    void decimalText()
    {
        QFETCH(QVariant, number);
        QFETCH(int, secondaryGrouping);
        QFETCH(QString, text);
        QCOMPARE(NSNumber_CTEX::stringOfDecimalCount(number, secondaryGrouping), text);
    }
};

MOLAN_TEST_MAIN(TestBytes)
#include "tst_bytes.moc"
