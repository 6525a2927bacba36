// The own block cipher, its data, Base64 and file wrappers, and AES-256-CBC against openssl.
#include "MolanTest.h"
#include "foundation/EXLib/UIKit-EX/NSData+EX.h"
#include "foundation/EXLib/UIKit-EX/AES/VLAES.h"
#include "foundation/EXLib/UIKit-EX/AES/VLAESObject.h"
#include "foundation/EXLib/UIKit-EX/AES/VLCipher.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Repeatable test bytes: 3, 10, 17 and so on, wrapping at 256, so index 36 gives 255 and index 37
// gives 6. As 7 is odd, all 256 values appear before the sequence repeats, zero and bytes above
// 127 among them.
QByteArray pattern(qsizetype length)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

// The non-const data() detaches a shared array first. That matters to callers that keep a copy of
// the buffer for comparison: enciphering in place through this pointer leaves the copy alone. The
// pointer holds only until the array is resized or destroyed.
unsigned char *raw(QByteArray &bytes)
{
    return reinterpret_cast<unsigned char *>(bytes.data());
}

// Replaces any old content and counts a short write as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as a null array, so an absent file fails the content
// comparisons instead of stopping the run.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The key text as `openssl enc -K` wants it: UTF-8 bytes zero-filled to 32, in hex.
QByteArray opensslKey(const QString &key)
{
    // Cutting to 32 bytes first keeps the fill count below from going negative. A key of 10 UTF-8
    // bytes gets 22 zeros and ends as 64 hex digits.
    QByteArray bytes = key.toUtf8().left(32);
    bytes.append(QByteArray(32 - bytes.size(), '\0'));
    return bytes.toHex();
}

// Has to match the phrase that NSData_EX uses when it is given no key: aesVectors compares the
// keyless calls with keyed ones using this text.
const QString kPassPhrase = QStringLiteral("qernix.lop_vadmu_fek_wortalisz");

} // namespace

// Two ciphers are covered, and they differ in how they fill the last block. The own cipher works
// on 8-byte blocks filled with zeros that stay after deciphering, so its tests compare padded data
// or cut the result to the plain length. AES pads in a way that is removed again, so its results
// are compared exactly. Round trips show that the two directions agree, while fixed answers and
// the openssl tool pin the actual bytes.
class TestCipher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lengths round up to a multiple of 8, and a whole multiple gains no extra block: 8 stays 8, 9
    // becomes 16. The fill therefore leaves no record of the original length.
    void padLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("padded");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 8;
        QTest::newRow("8") << 8 << 8;
        QTest::newRow("9") << 9 << 16;
        QTest::newRow("16") << 16 << 16;
    }

    void padLength()
    {
        QFETCH(int, length);
        QFETCH(int, padded);
        QCOMPARE(VL_CipherPadLength(static_cast<std::size_t>(length)), static_cast<std::size_t>(padded));
    }

    void blockCipherRoundTrips_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("dataKey");
        // Empty, just below, at and just above one block, three whole blocks, and one byte more
        // than the 1024-byte chunk of the file form.
        for (int length : {0, 7, 8, 9, 24, 1025}) {
            QTest::addRow("%d bytes, data key", length) << length << true;
            QTest::addRow("%d bytes, file key", length) << length << false;
        }
    }

    void blockCipherRoundTrips()
    {
        QFETCH(int, length);
        QFETCH(bool, dataKey);
        const unsigned char *key = dataKey ? VL_CipherDataKey : VL_CipherFileKey;
        const QByteArray plain = pattern(length);
        QByteArray buffer = plain;
        // The cipher is given the unpadded length but works in place on whole blocks, so the
        // caller must supply the rest of the last block. For 9 bytes that is 7 zeros, making 16.
        buffer.append(QByteArray(static_cast<qsizetype>(VL_CipherPadLength(length)) - length, '\0'));
        // Kept as the expected result of deciphering, since the zero fill comes back with the
        // data.
        const QByteArray padded = buffer;
        VL_CipherEncrypt(key, raw(buffer), static_cast<std::size_t>(length));
        QCOMPARE(buffer.size(), padded.size());
        // With length 0 there is no block to change, so the buffer is rightly equal to its copy.
        if (length > 0) {
            QVERIFY(buffer != padded);
            // Every block changes, the last one (partly fill) included.
            for (qsizetype offset = 0; offset < buffer.size(); offset += 8)
                QVERIFY(buffer.mid(offset, 8) != padded.mid(offset, 8));
        }
        // The unpadded length is passed again, and the partly filled last block must still be
        // deciphered whole.
        VL_CipherDecrypt(key, raw(buffer), static_cast<std::size_t>(length));
        QCOMPARE(buffer, padded);

        // The same lengths through the wrappers: 1025 bytes make a whole chunk and one of 8 bytes.
        if (dataKey) {
            // This wrapper does its own padding: it takes the plain bytes and returns whole
            // blocks, which decipher to the zero-filled form.
            const QByteArray enciphered = VLAES::VLAES_JIAMIFromData(plain);
            QCOMPARE(enciphered.size(), padded.size());
            QCOMPARE(VLAES::VLAES_JIEMIToData(enciphered), padded);
        } else {
            const QByteArray enciphered = VLAESObject::AESEncodeData(plain);
            QCOMPARE(enciphered.size(), length == 1025 ? 1024 + 8 : padded.size());
            // Cut to the plain length because the zeros remain at the end.
            QCOMPARE(VLAESObject::AESDecodeData(enciphered).left(length), plain);
            // Empty input gives a null array, other lengths do not.
            QCOMPARE(enciphered.isNull(), length == 0);
        }
    }

    // Stored data (the weather city list) depends on these exact values: a change to the table,
    // constants or keys must show up here.
    void knownAnswer()
    {
        // The text has 23 characters; length 24 takes in the terminating NUL as well, which makes
        // exactly three blocks with no padding needed.
        QByteArray buffer("Molan city id 101010100", 24);
        VL_CipherEncrypt(VL_CipherDataKey, raw(buffer), static_cast<std::size_t>(buffer.size()));
        QCOMPARE(buffer.toHex(), QByteArray("e1ca56be1b98f5924a2551356a1b321628febf9336ba9b30"));
    }

    void chainingRunsWithinOneCall()
    {
        QByteArray both = pattern(16);
        // Copied out before anything is enciphered, so both calls start from the same plain second
        // block and differ only in whether a block came before it.
        QByteArray secondAlone = both.mid(8);
        VL_CipherEncrypt(VL_CipherDataKey, raw(both), 16);
        VL_CipherEncrypt(VL_CipherDataKey, raw(secondAlone), 8);
        QVERIFY(both.mid(8) != secondAlone);
        // Equal plain blocks give different cipher blocks inside one call.
        QByteArray twins(16, 'x');
        VL_CipherEncrypt(VL_CipherDataKey, raw(twins), 16);
        QVERIFY(twins.left(8) != twins.mid(8));
        // A wrong key reads back other bytes, without an error.
        QByteArray buffer = pattern(16);
        // Enciphered with one key and deciphered with the other: the cipher has no check of its
        // own, so callers cannot learn from it that the key was wrong.
        VL_CipherEncrypt(VL_CipherDataKey, raw(buffer), 16);
        VL_CipherDecrypt(VL_CipherFileKey, raw(buffer), 16);
        QVERIFY(buffer != pattern(16));
    }

    void textAndBase64Wrappers()
    {
        const QByteArray enciphered = VLAES::VLAES_JIAMIFromString(QStringLiteral("hello"));
        QCOMPARE(enciphered.size(), 8);
        // The text form drops the zero fill, while the data form just below keeps all three zeros
        // after "hello".
        QCOMPARE(VLAES::VLAES_JIEMIToString(enciphered), QStringLiteral("hello"));
        const QByteArray data = VLAES::VLAES_JIEMIToData(enciphered);
        QCOMPARE(data, QByteArray("hello\0\0\0", 8));

        // Characters of several bytes: the 12 characters take 18 bytes in UTF-8, so the block fill
        // is worked out from bytes, not characters.
        const QString chinese = QStringLiteral("北京：101010100");
        QCOMPARE(VLAES::VLAESBase64Decode(VLAES::VLAESBase64Encode(chinese)), chinese);
        // Text that is not valid Base64 gives a null string, not a partial result.
        QVERIFY(VLAES::VLAESBase64Decode(QStringLiteral("not base64!")).isNull());
        QCOMPARE(VLAES::AESTest(), 0);

        const QByteArray fileData = pattern(300);
        const QByteArray base64 = VLAES::VLAESBase64EncodeFileData(fileData);
        QCOMPARE(VLAES::VLAESBase64DecodeFileData(base64).left(300), fileData);
        // 300 bytes fill up to 304, and the four zeros are still there after decoding, so the
        // caller has to know the real length.
        QCOMPARE(VLAES::VLAESBase64DecodeFileData(base64).size(), 304);
        QVERIFY(VLAES::VLAESBase64EncodeFileData(QByteArray()).isNull());
        QVERIFY(VLAES::VLAESBase64DecodeFileData(QByteArray()).isNull());
        QVERIFY(VLAES::VLAESBase64DecodeFileData(QByteArray("@@@@")).isNull());
    }

    void fileFunctions()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("plain"));
        const QString target = dir.filePath(QStringLiteral("enciphered"));
        const QString back = dir.filePath(QStringLiteral("back"));
        const QByteArray plain = pattern(2500);
        QVERIFY(writeFile(source, plain));
        // An older, longer target is replaced, not appended to.
        QVERIFY(writeFile(target, QByteArray(5000, 'j')));
        // The path functions return 0 on success and -1 on failure, and take names in the file
        // system's encoding.
        QCOMPARE(VL_AESEFile(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()), 0);
        const QByteArray enciphered = readFile(target);
        // 2500 bytes are two chunks of 1024 and a rest of 452, which is padded to 456. That adds
        // up to 2504, hence the four zeros expected after deciphering.
        QCOMPARE(enciphered.size(), 1024 + 1024 + 456);
        QCOMPARE(VL_AESDFile(QFile::encodeName(target).constData(), QFile::encodeName(back).constData()), 0);
        QCOMPARE(readFile(back), plain + QByteArray(4, '\0'));
        // Chunks are independent: the data form gives the same bytes.
        QCOMPARE(VLAESObject::AESEncodeData(plain), enciphered);
        QCOMPARE(VLAESObject::AESEncodeDataFrom(source), enciphered);
        QCOMPARE(VLAESObject::AESDecodeDataFrom(target), plain + QByteArray(4, '\0'));

        // One file as source and target: refused, and the file keeps its content.
        QCOMPARE(VL_AESEFile(QFile::encodeName(source).constData(), QFile::encodeName(source).constData()), -1);
        // The link gives the same file a second name, so comparing the two path strings would not
        // be enough to refuse it. Opening the target for writing would empty the source before it
        // was read.
        QVERIFY(QFile::link(source, dir.filePath(QStringLiteral("link"))));
        QVERIFY(!VLAESObject::AESDecodeAESFile(dir.filePath(QStringLiteral("link")), source));
        QCOMPARE(readFile(source), plain);

        const QByteArray missing = QFile::encodeName(dir.filePath(QStringLiteral("missing")));
        QCOMPARE(VL_AESEFile(missing.constData(), QFile::encodeName(target).constData()), -1);
        // The source is readable here, so the failure comes from a target that cannot be created.
        QCOMPARE(VL_AESEFile(QFile::encodeName(source).constData(), "/nonexistent-dir/x"), -1);
        QVERIFY(VLAESObject::AESEncodeFile(source, back));
        QVERIFY(VLAESObject::AESDecodeAESFile(back, back + QStringLiteral(".2")));
        QCOMPARE(readFile(back + QStringLiteral(".2")).left(2500), plain);
        // A null path on either side is refused with false; the forms that return data answer with
        // a null array instead.
        QVERIFY(!VLAESObject::AESEncodeFile(QString(), back));
        QVERIFY(!VLAESObject::AESDecodeAESFile(source, QString()));
        QVERIFY(VLAESObject::AESEncodeDataFrom(missing).isNull());
        QVERIFY(VLAESObject::AESEncodeDataFrom(QString()).isNull());
    }

    void dataWrittenToFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data"));
        const QByteArray plain = pattern(1500);
        // Longer than the result, so leftovers of the old content would show if the file were not
        // cut.
        QVERIFY(writeFile(path, QByteArray(4000, 'j')));
        QVERIFY(VLAESObject::AESEncodeDataWriteToFile(plain, path));
        QCOMPARE(readFile(path), VLAESObject::AESEncodeData(plain));
        // Source and target may be the same path here, because the whole content is in memory
        // before the write begins. The 1500 bytes come back as 1504.
        QVERIFY(VLAESObject::AESDecodeDataWriteToFile(readFile(path), path));
        QCOMPARE(readFile(path), plain + QByteArray(4, '\0'));
        // Empty data, a null path and a folder that does not exist are each reported as false.
        QVERIFY(!VLAESObject::AESEncodeDataWriteToFile(QByteArray(), path));
        QVERIFY(!VLAESObject::AESEncodeDataWriteToFile(plain, QString()));
        QVERIFY(!VLAESObject::AESDecodeDataWriteToFile(plain, dir.filePath(QStringLiteral("no/such/dir"))));
        QVERIFY(VLAESObject::AESEncodeData(QByteArray()).isNull());
        // An empty array that is not null is treated like a null one by the own cipher; AES makes
        // a difference between the two.
        QVERIFY(VLAESObject::AESDecodeData(QByteArray("")).isNull());
    }

    void aesVectors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipherHex");
        // Computed with `openssl enc -aes-256-cbc -nosalt -iv 0…0 -K <key zero-filled to 32 bytes>`.
        const QByteArray chinese = QStringLiteral("中文帖子内容，超过十六个字节的一段文字。").toUtf8();
        // An empty but non-null text still enciphers to one full block of padding, 16 bytes.
        QTest::newRow("pass phrase, empty") << kPassPhrase << QByteArray("") << QByteArray("b0c49a4496fc73e654433681265ce0b1");
        QTest::newRow("pass phrase, short") << kPassPhrase << QByteArray("Molan") << QByteArray("61711c84fdacf060ccb98da775517240");
        // Sixteen bytes already fill a block, so a second one holding only padding follows and the
        // result has 32 bytes.
        QTest::newRow("pass phrase, one block")
            << kPassPhrase << QByteArray("0123456789abcdef")
            << QByteArray("1c8bdf1192fe4ac2109b25280faf4adfbc5992e50ae6380aaa4fd861e23ad4ac");
        // The 20 characters are 60 bytes in UTF-8, padded to 64.
        QTest::newRow("pass phrase, chinese")
            << kPassPhrase << chinese
            << QByteArray("018d4a81086dfa36f6b4b7467486c7f7d937b2b2d551d7f3ab3f3b80b33e6942113aa247e6d4191fee08fbd1e2104ac6"
                          "f8d0e89165f13f0bf930932a9f276000");
        // A key far shorter than 32 bytes, which shows that the zero fill agrees with the one
        // opensslKey makes.
        QTest::newRow("short key, short") << "key" << QByteArray("Molan") << QByteArray("628818591982787dc629a4abe818ce76");
        QTest::newRow("short key, chinese")
            << "key" << chinese
            << QByteArray("f25558e3b44996350b8d83d82ea22cfd42430bb80c42fce19466ad2b5be7b3c288b4f7162942f42cf7c0bf65b4448ee"
                          "e3a09119c1dda7504eec0cfa256262199");
    }

    void aesVectors()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipherHex);
        const QByteArray enciphered = NSData_EX::AES256EncryptWithKey(plain, key);
        QCOMPARE(enciphered.toHex(), cipherHex);
        // Compared without cutting, since AES removes its padding when it deciphers.
        QCOMPARE(NSData_EX::AES256DecryptWithKey(enciphered, key), plain);
        QCOMPARE(VLAES::VLAES256DecryptData(VLAES::VLAES256EncryptData(plain, key), key), plain);
        // The calls without a key can only match the rows that use the built-in phrase, so the
        // short-key rows skip them.
        if (key == kPassPhrase) {
            QCOMPARE(NSData_EX::AES256Encrypt(plain), enciphered);
            QCOMPARE(NSData_EX::AES256Decrypt(enciphered), plain);
        }
    }

    // The same comparison live, on lengths around the block size, when openssl is installed.
    void aesMatchesOpensslTool()
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            QSKIP("openssl is not installed; the checked-in vectors cover this");
        // Mixes three-byte and one-byte characters, 10 bytes in all, so key filling is tested on
        // UTF-8 bytes.
        const QString key = QStringLiteral("密钥 key");
        for (int length : {0, 1, 15, 16, 17, 31, 32, 33, 1000}) {
            const QByteArray plain = pattern(length);
            QProcess process;
            // A raw key with -K and no salt makes the tool print only cipher bytes, with no header
            // before them. The IV is written as 32 hex digits, which is 16 bytes.
            process.start(openssl, {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-nosalt"),
                                    QStringLiteral("-K"), QString::fromLatin1(opensslKey(key)), QStringLiteral("-iv"),
                                    QString(32, QLatin1Char('0'))});
            QVERIFY(process.waitForStarted(10000));
            process.write(plain);
            // openssl reads until its input ends; with the channel left open it would not finish,
            // and the wait below would run out.
            process.closeWriteChannel();
            QVERIFY(process.waitForFinished(10000));
            QCOMPARE(process.exitCode(), 0);
            // Length 0 belongs to the comparison too: pattern(0) is empty but not null, so both
            // sides must give one block of padding.
            QCOMPARE(NSData_EX::AES256EncryptWithKey(plain, key), process.readAllStandardOutput());
        }
    }

    void aesFailures()
    {
        const QByteArray plain("secret");
        // No key: nothing, never the plain text.
        QVERIFY(VLAES::VLAES256EncryptData(plain, QString()).isNull());
        QVERIFY(VLAES::VLAES256DecryptData(plain, QString()).isNull());
        // An empty key is refused in the same way as a null one.
        QVERIFY(VLAES::VLAES256EncryptData(plain, QStringLiteral("")).isNull());
        QVERIFY(NSData_EX::AES256EncryptWithKey(plain, QString()).isNull());
        // Null plain data gives null even with a good key, unlike the empty non-null text in
        // aesVectors.
        QVERIFY(VLAES::VLAES256EncryptData(QByteArray(), QStringLiteral("key")).isNull());
        // Not a whole number of blocks, or a bad fill.
        QVERIFY(NSData_EX::AES256Decrypt(QByteArray("short")).isNull());
        QVERIFY(NSData_EX::AES256Decrypt(QByteArray()).isNull());
        // Sixteen plain bytes make two blocks, the second holding only padding.
        const QByteArray enciphered = NSData_EX::AES256EncryptWithKey(QByteArray(16, 'a'), QStringLiteral("right"));
        QByteArray tampered = enciphered;
        // Flipping bits in the last byte garbles the whole block of padding once it is deciphered,
        // while the first block is untouched.
        tampered[tampered.size() - 1] = static_cast<char>(tampered.at(tampered.size() - 1) ^ 0x55);
        // Either a null or a different result is accepted; what must not come back is the original
        // text.
        QVERIFY(NSData_EX::AES256DecryptWithKey(tampered, QStringLiteral("right")) != QByteArray(16, 'a'));
        // Keys past 32 bytes are cut there.
        const QString longKey = QString(32, QLatin1Char('k'));
        // The five characters after the 32nd have no effect, so both keys give the same bytes.
        QCOMPARE(NSData_EX::AES256EncryptWithKey(plain, longKey + QStringLiteral("extra")),
                 NSData_EX::AES256EncryptWithKey(plain, longKey));
    }

    // The flag picks the cipher for writing and reading alike; a file has to be read with the
    // choice it was written with.
    void encipheredFiles_data()
    {
        QTest::addColumn<bool>("system");
        QTest::newRow("AES with the pass phrase") << true;
        QTest::newRow("own cipher") << false;
    }

    void encipheredFiles()
    {
        QFETCH(bool, system);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stored"));
        const QByteArray plain("<plist>stored settings</plist>");
        for (bool atomically : {true, false}) {
            // 4096 bytes of old content make a write that does not replace the whole file visible
            // in the size check, with atomic writing and without it.
            QVERIFY(writeFile(path, QByteArray(4096, 'j')));
            QVERIFY(NSData_EX::writeAESEcodeToFile(plain, path, atomically, system));
            const QByteArray onDisk = readFile(path);
            QVERIFY(!onDisk.contains("stored"));
            // The 30 plain bytes take 32 with either cipher, so anything near the old size means
            // the file was not cut.
            QVERIFY(onDisk.size() < 64);
            const QByteArray back = NSData_EX::DataFromAESEcodeFile(path, true, system);
            // Exact for AES; the own cipher leaves two zeros at the end, which are cut off before
            // comparing.
            QCOMPARE(system ? back : back.left(plain.size()), plain);
            // The second argument must not change what is read.
            QCOMPARE(NSData_EX::DataFromAESEcodeFile(path, false, system), back);
        }
        QVERIFY(writeFile(path, QByteArray()));
        // An existing file of no bytes gives an empty, non-null array, and an absent one gives
        // null, so callers can tell the two apart with isNull().
        const QByteArray empty = NSData_EX::DataFromAESEcodeFile(path, true, system);
        QVERIFY(!empty.isNull());
        QVERIFY(empty.isEmpty());
        QVERIFY(NSData_EX::DataFromAESEcodeFile(dir.filePath(QStringLiteral("missing")), true, system).isNull());
        // Nothing to encipher writes nothing.
        QVERIFY(!NSData_EX::writeAESEcodeToFile(QByteArray(), path, true, false));
        QCOMPARE(NSData_EX::VLAESDecodeData(NSData_EX::VLAESEncodeData(plain)).left(plain.size()), plain);
    }
};

MOLAN_TEST_MAIN(TestCipher)
#include "tst_cipher.moc"
