// Digests, hex, Base64 and URL encodings of byte buffers against the published vectors.
#include "MolanTest.h"
#include "foundation/EXLib/UIKit-EX/NSData+EX.h"

#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace {

// Runs the body with standard output sent to a temporary file and answers what it printed.
template <typename Body>
QByteArray captureStdout(Body body)
{
    // The redirection works on the file descriptor, so it also catches output written with printf,
    // which never passes through Qt.
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Text still buffered from earlier must go to the real output first, or it would end up in the
    // captured bytes.
    std::fflush(stdout);
    // dup2 below closes the original descriptor 1, so this duplicate is the one way back to it.
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file.handle(), STDOUT_FILENO);
    body();
    // The body's text may still sit in the stdio buffer. It has to be flushed while descriptor 1
    // points at the file, or it would appear on the real output after the restore.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    // The duplicated descriptor shares its offset with the file's own handle, so after the writes
    // the position is at the end and readAll would return nothing.
    file.seek(0);
    return file.readAll();
}

} // namespace

// Table-driven checks of the byte buffer helpers: known inputs against fixed digests and
// encodings, then the limits of lenient decoding, bounded URL encoding and printed dumps. The
// printing helpers return nothing to compare, so those go through captureStdout.
class TestDataEncodings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void md5_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("digest");
        // RFC 1321, appendix A.5.
        QTest::newRow("empty") << QByteArray("") << "d41d8cd98f00b204e9800998ecf8427e";
        // A null array and an empty one must give the same digest.
        QTest::newRow("null buffer") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << QByteArray("a") << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("message digest") << QByteArray("message digest") << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("alphabet") << QByteArray("abcdefghijklmnopqrstuvwxyz") << "c3fcd3d76192e4007dfb496cca67e13b";
        // These 62 bytes plus one padding byte and the 8-byte length exceed 64, so the padding
        // spills into a second block.
        QTest::newRow("alphanumerics")
            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
            << "d174ab98d277d9f5a5611c2c9f419d9f";
        QTest::newRow("eighty digits") << QByteArray("1234567890").repeated(8) << "57edf4a22be3c955ac49da2e2107b67a";
    }

    void md5()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, digest);
        QCOMPARE(NSData_EX::md5Digest(input).size(), 16);
        QCOMPARE(NSData_EX::md5DigestString(input), digest);
        // Formatting the raw digest by hand must match the ready-made string, which ties the two
        // entry points together.
        QCOMPARE(NSData_EX::hexStringValue(NSData_EX::md5Digest(input)), digest);
    }

    void sha1_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("digest");
        // RFC 3174, section 7.3 test cases.
        QTest::newRow("abc") << QByteArray("abc") << "a9993e364706816aba3e25717850c26c9cd0d89d";
        // The input is 56 bytes long, which leaves no room for padding and length in the first
        // 64-byte block.
        QTest::newRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                    << "84983e441c3bd26ebaae4aa1f95129e5e54670f1";
        QTest::newRow("a million a") << QByteArray(1000000, 'a') << "34aa973cd4c4daa4f61eeb2bdbad27316534016f";
        // 640 bytes fill ten blocks exactly, so the padding takes a block of its own.
        QTest::newRow("repeated block")
            << QByteArray("0123456701234567012345670123456701234567012345670123456701234567").repeated(10)
            << "dea356a2cddd90c7a7ecedc5ebb563934f460452";
        QTest::newRow("empty") << QByteArray() << "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    }

    void sha1()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, digest);
        const QByteArray raw = NSData_EX::sha1Digest(input);
        QCOMPARE(raw.size(), 20);
        QCOMPARE(NSData_EX::hexStringValue(raw), digest);
    }

    void hexForms_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("normal");
        QTest::newRow("empty") << QByteArray() << "" << "";
        // The normal form drops the leading zero of a byte, so it cannot be read back: "aff" would
        // also come from the bytes AF 0F.
        QTest::newRow("small bytes lose the leading zero") << QByteArray("\x0a\xff", 2) << "0aff" << "aff";
        // The explicit length is needed because the array would otherwise end at the zero byte.
        QTest::newRow("zero byte") << QByteArray("\x00\x10", 2) << "0010" << "010";
        // Where char is signed these bytes are negative, and a sign-extended conversion would
        // print more than two digits for one byte.
        QTest::newRow("upper bytes in lower case") << QByteArray("\xAB\xCD\xEF", 3) << "abcdef" << "abcdef";
    }

    void hexForms()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, hex);
        QFETCH(QString, normal);
        QCOMPARE(NSData_EX::hexStringValue(input), hex);
        QCOMPARE(NSData_EX::normalStringValue(input), normal);
    }

    void base64Vectors_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QString>("encoded");
        // RFC 4648, section 10.
        QTest::newRow("empty") << QByteArray("") << "";
        QTest::newRow("f") << QByteArray("f") << "Zg==";
        QTest::newRow("fo") << QByteArray("fo") << "Zm8=";
        QTest::newRow("foo") << QByteArray("foo") << "Zm9v";
        QTest::newRow("foob") << QByteArray("foob") << "Zm9vYg==";
        QTest::newRow("fooba") << QByteArray("fooba") << "Zm9vYmE=";
        QTest::newRow("foobar") << QByteArray("foobar") << "Zm9vYmFy";
        // The 16 bits 4D 61 split into 19, 22 and, with two zero bits added, 4: the letters T, W
        // and E, then one fill sign.
        QTest::newRow("Ma") << QByteArray("Ma") << "TWE=";
        // FB FF BF splits into the sextets 62, 63, 62, 63, the last two signs of the standard
        // alphabet.
        QTest::newRow("all byte values uses + and /") << QByteArray("\xfb\xff\xbf", 3) << "+/+/";
    }

    void base64Vectors()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QString, encoded);
        QCOMPARE(NSData_EX::base64Encoded(plain), encoded);
        QCOMPARE(NSData_EX::base64Decoded(encoded.toLatin1()), plain);
    }

    void base64DecodingIsLenient_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("line breaks and blanks skipped") << QByteArray("Zm9v\r\nYm Fy") << QByteArray("foobar");
        // The URL-safe signs - and _ are skipped like any foreign character, not read as 62 and
        // 63.
        QTest::newRow("foreign characters skipped") << QByteArray("Zm-9v_Ym*Fy") << QByteArray("foobar");
        QTest::newRow("stops at the first fill sign") << QByteArray("Zg==Zm9v") << QByteArray("f");
        // Three sextets hold 18 bits, which give two whole bytes; the two bits left over are
        // dropped.
        QTest::newRow("missing fill still decodes") << QByteArray("TWE") << QByteArray("Ma");
        QTest::newRow("a lone sextet gives nothing") << QByteArray("Z") << QByteArray("");
        QTest::newRow("nothing in the alphabet") << QByteArray("!!!") << QByteArray("");
    }

    void base64DecodingIsLenient()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QByteArray, plain);
        QCOMPARE(NSData_EX::base64Decoded(encoded), plain);
    }

    void base64RoundTripsEveryByte()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(static_cast<char>(i));
        // Lengths run 0, 37, 74 and on to 222. As 37 leaves 1 when divided by 3, they pass through
        // endings with no, two and one fill signs.
        for (int length = 0; length <= all.size(); length += 37) {
            const QByteArray part = all.left(length);
            QCOMPARE(NSData_EX::base64Decoded(NSData_EX::base64Encoded(part).toLatin1()), part);
        }
    }

    void urlEncode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("letters and digits copied") << QByteArray("Abc09") << 32 << 5 << QByteArray("Abc09");
        QTest::newRow("blank becomes plus") << QByteArray("a b") << 32 << 3 << QByteArray("a+b");
        QTest::newRow("others escaped upper case")
            << QByteArray("a/b=\xe4\xb8\xad") << 32 << 17 << QByteArray("a%2Fb%3D%E4%B8%AD");
        QTest::newRow("plain text cut at the capacity") << QByteArray("abcdef") << 4 << 4 << QByteArray("abcd");
        // Two letters plus a three-character escape make 5, which must stay below the capacity, so
        // 5 fails and 6 works. Plain characters, as in the row above, may fill the capacity
        // completely.
        QTest::newRow("escape reaching the capacity fails") << QByteArray("ab/") << 5 << 0 << QByteArray();
        QTest::newRow("escape inside the capacity") << QByteArray("ab/") << 6 << 5 << QByteArray("ab%2F");
        QTest::newRow("empty") << QByteArray() << 4 << 0 << QByteArray("");
    }

    void urlEncode()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, capacity);
        QFETCH(int, answer);
        QFETCH(QByteArray, text);
        // The extra byte leaves room for a terminating zero after a full buffer. Filling with 0x7f
        // shows whether the call wrote that zero itself.
        QByteArray buffer(capacity + 1, '\x7f');
        QCOMPARE(NSData_EX::URLEncode(input, buffer.data(), capacity), answer);
        // A null text marks a failed call whose buffer content is not checked. The "empty" row
        // uses QByteArray(""), which is not null, so there the buffer must start with a zero byte.
        if (!text.isNull())
            QCOMPARE(QByteArray(buffer.constData()), text);
        QCOMPARE(NSData_EX::URLEncode(input, nullptr, capacity), 0);
    }

    void printDumps_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QByteArray>("expected");
        // Units wider than a byte are read in machine order: 01 02 prints as 0X201 on a
        // little-endian machine and as 0X102 on a big-endian one.
        const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
        QTest::newRow("bytes") << 1 << QByteArray("0X1 0X2 0X3 0X4 0XAB ");
        // Five bytes make two whole words, and the byte left over is printed alone, not padded or
        // dropped.
        QTest::newRow("words of two") << 2 << (little ? QByteArray("0X201 0X403 0XAB ") : QByteArray("0X102 0X304 0XAB "));
        QTest::newRow("words of four") << 4 << (little ? QByteArray("0X4030201 0XAB ") : QByteArray("0X1020304 0XAB "));
        QTest::newRow("other units print nothing") << 3 << QByteArray();
    }

    void printDumps()
    {
        QFETCH(int, unit);
        QFETCH(QByteArray, expected);
        const QByteArray data("\x01\x02\x03\x04\xab", 5);
        QCOMPARE(captureStdout([&] { NSData_EX::printWithUint(data, unit); }), expected);
        // "%#X" writes zero without the prefix.
        QCOMPARE(captureStdout([] { NSData_EX::print(QByteArray(1, '\0')); }), QByteArray("0 "));
    }
};

MOLAN_TEST_MAIN(TestDataEncodings)
#include "tst_data_encodings.moc"
