// Util's JSON, Base64, dates and temperature test; UtilFile's file and folder sizes.
#include "MolanTest.h"

#include "foundation/Common/Util.h"
#include "foundation/Common/UtilFile.h"

#include <QTemporaryDir>

#include <unistd.h>

namespace {

// True only when the file opened and all the bytes were taken. The QFile closes on return, so the
// full size is on disk before anyone measures it.
bool writeFile(const QString &path, qsizetype size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

} // namespace

// Runs table rows through Util's converters and measures files made in temporary folders with
// UtilFile. The size methods come in numbered variants that must agree, so each is checked against
// the same expected number.
class TestUtil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void base64_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The rows cover each remainder of three: "Man" is 24 bits, four characters without
        // padding; "Ma" is 16 bits, three characters and one "="; a single byte gives two
        // characters and "==".
        QTest::newRow("three bytes") << QByteArray("Man") << "TWFu";
        QTest::newRow("one zero byte") << QByteArray(1, '\0') << "AA==";
        QTest::newRow("two bytes") << QByteArray("Ma") << "TWE=";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void base64()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Util::base64forData(bytes), text);
    }

    void parseJsonAnswersOnlyDictionaries()
    {
        const auto map = Util::parseJsonData(R"({"city":"北京","t":3})");
        QVERIFY(map.has_value());
        QCOMPARE(map->value("city").toString(), QStringLiteral("北京"));
        // Valid JSON, but an array at the top, so no dictionary comes back.
        QVERIFY(!Util::parseJsonData("[1,2]").has_value());
        QVERIFY(!Util::parseJsonData(QByteArray()).has_value());
        // Has to be registered before the call that logs it. The test fails if the message never
        // comes, and the text must match exactly, line break included.
        QTest::ignoreMessage(QtWarningMsg, "JSON DATA FAILED!\n");
        QVERIFY(!Util::parseJsonData("{broken").has_value());
    }

    void rfc1123_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime full(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
        QTest::newRow("weekday and seconds") << "Sun, 06 Nov 1994 08:49:37 GMT" << full;
        // Missing seconds are read as zero, so the result is 08:49:00.
        QTest::newRow("neither") << "06 Nov 1994 08:49 GMT" << QDateTime(QDate(1994, 11, 6), QTime(8, 49), Qt::UTC);
        QTest::newRow("weekday, no seconds") << "Sun, 06 Nov 1994 08:49 GMT" << QDateTime(QDate(1994, 11, 6), QTime(8, 49), Qt::UTC);
        QTest::newRow("garbage") << "yesterday" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void rfc1123()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const QDateTime parsed = Util::dateFromRFC1123String(text);
        // Unreadable text must give an invalid date, so validity is compared first and the moment
        // itself only for rows that expect one.
        QCOMPARE(parsed.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(parsed.toUTC(), expected);
    }

    void temperature_data()
    {
        QTest::addColumn<float>("degrees");
        QTest::addColumn<bool>("plausible");
        // The limits themselves are excluded on both sides: 120 fails while 119.9 passes.
        QTest::newRow("120") << 120.0f << false;
        QTest::newRow("-120") << -120.0f << false;
        QTest::newRow("119.9") << 119.9f << true;
        QTest::newRow("-119.9") << -119.9f << true;
        QTest::newRow("0") << 0.0f << true;
    }
    void temperature()
    {
        QFETCH(float, degrees);
        QFETCH(bool, plausible);
        QCOMPARE(Util::availabilityTemp(degrees), plausible);
        QCOMPARE(Util::TempFlag(), QStringLiteral("℃"));
    }

    void fileSizes()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("a.bin");
        QVERIFY(writeFile(file, 1000));
        QCOMPARE(UtilFile::fileSizeAtPath1(file), 1000);
        QCOMPARE(UtilFile::fileSizeAtPath2(file), 1000);
        QCOMPARE(UtilFile::fileSizeAtPath1(dir.filePath("missing")), 0);
        QCOMPARE(UtilFile::fileSizeAtPath2(dir.filePath("missing")), 0);
        for (auto size : {UtilFile::folderSizeAtPath1(dir.filePath("missing")),
                          UtilFile::folderSizeAtPath2(dir.filePath("missing")),
                          UtilFile::folderSizeAtPath3(dir.filePath("missing"))})
            QCOMPARE(size, 0);
    }

    // A tree whose link points back at its own root: every walk ends and each file counts once.
    void folderSizesSurviveLinkLoop()
    {
        QTemporaryDir dir;
        const QString root = dir.filePath("root");
        QVERIFY(QDir().mkpath(root + "/sub/deeper"));
        QVERIFY(writeFile(root + "/one", 100));
        QVERIFY(writeFile(root + "/sub/two", 20));
        // The leading dot makes this a hidden file, which the walks must count too: 100 + 20 + 3 =
        // 123 bytes.
        QVERIFY(writeFile(root + "/sub/deeper/.three", 3));
        const QByteArray link = QFile::encodeName(root + "/sub/deeper/loop");
        // A walk that followed this link would pass through root/sub/deeper/loop/sub/deeper/loop
        // and on, counting the files again each time.
        QCOMPARE(::symlink(QFile::encodeName(root).constData(), link.constData()), 0);
        // The sizes of the link and the folders depend on the path and the file system, so they
        // are measured here instead of written down.
        const qint64 linkSize = UtilFile::fileSizeAtPath2(QString::fromLocal8Bit(link));
        QVERIFY(linkSize > 0);
        const qint64 folders = UtilFile::fileSizeAtPath2(root + "/sub") + UtilFile::fileSizeAtPath2(root + "/sub/deeper");
        // Counts what lies below the root: three files, the link and two folders. The root
        // folder's own size is not part of it.
        const qint64 expected = 123 + linkSize + folders;

        QCOMPARE(UtilFile::folderSizeAtPath2(root), expected);
        QCOMPARE(UtilFile::folderSizeAtPath3(root), expected);
        // A trailing slash on the root must not change the sum.
        QCOMPARE(UtilFile::folderSizeAtPath3(root + "/"), expected);
        // The attribute form reports a link's own size too.
        QCOMPARE(UtilFile::folderSizeAtPath1(root), expected);
    }
};

MOLAN_TEST_MAIN(TestUtil)
#include "tst_util.moc"
