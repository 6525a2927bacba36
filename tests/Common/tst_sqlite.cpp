// The SQLite wrapper: multi-statement texts prepared one statement at a time, binding by index,
// cursor and name, typed columns, failures as "sqlite" errors, and the dates' text form. The rows
// written are read back by the sqlite3 command-line tool where it is installed.
#include "MolanTest.h"

#include "foundation/EXLib/UIKit-EX/NSDateFormatter+sqlitem.h"
#include "foundation/Common/SLDatabase.h"
#include "foundation/Common/SLStmt.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

class TestSqlite : public QObject {
    Q_OBJECT
private:
    // Removed with its contents when the test object goes. Each test opens its own file name in
    // it, so no tables carry over between tests.
    QTemporaryDir m_dir;
    QString dbPath(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void scriptWithNamedBindingsAndTypedColumns()
    {
        const QString path = dbPath(QStringLiteral("script.db"));
        auto db = SLDatabase::databaseWithPath(path);
        QCOMPARE(db->extendedErr(), 0);
        auto stmt = SLStmt::stmtWithDatabase(db);
        Error error;
        // Only the CREATE is compiled here; the rest of the text waits for prepareNextWithError().
        // The order matters, because SQLite compiles an INSERT against the existing schema and the
        // table must have been created first.
        QVERIFY(stmt->prepareSQL(QStringLiteral(
            "CREATE TABLE city (id INTEGER PRIMARY KEY, name TEXT, temp, raw BLOB, note TEXT);\n"
            "INSERT INTO city (id, name, temp, raw, note) VALUES (:id, :name, :temp, :raw, :note);\n"
            "  -- a comment at the end\n"), &error));
        QVERIFY(error.isNull());
        QVERIFY(stmt->currentSQL().startsWith(QStringLiteral("CREATE TABLE")));
        QVERIFY(stmt->stepOverRowsWithError(&error));
        QVERIFY(stmt->prepareNextWithError(&error));
        // Trimmed because the remaining text begins with the line break after the first semicolon.
        QVERIFY(stmt->currentSQL().trimmed().startsWith(QStringLiteral("INSERT INTO city")));
        QCOMPARE(stmt->bindNames(), (QStringList{":id", ":name", ":temp", ":raw", ":note"}));
        // Positions count from zero, unlike SQLite's own parameter numbers, which start at one.
        // The colon is part of the name, so "name" is not found and gives -1.
        QCOMPARE(stmt->findBinding(QStringLiteral(":name")), 1);
        QCOMPARE(stmt->findBinding(QStringLiteral("name")), -1);

        // Returns the names that were really bound: the key without a colon is passed over, while
        // the null pointer binds NULL and still counts. The blob states its length of 3 because
        // its first byte is zero and would otherwise end the literal.
        const QSet<QString> bound = stmt->bindDictionary({
            {QStringLiteral(":id"), 101},
            {QStringLiteral(":name"), QStringLiteral("北京")},
            {QStringLiteral(":temp"), 3.5},
            {QStringLiteral(":raw"), QByteArray("\x00\x01\xff", 3)},
            {QStringLiteral(":note"), QVariant::fromValue(nullptr)},
            {QStringLiteral("name"), QStringLiteral("no prefix names nothing")},
        });
        QCOMPARE(bound, (QSet<QString>{":id", ":name", ":temp", ":raw", ":note"}));
        QVERIFY(stmt->stepWithError(&error));
        // This is SQLite's "done" code; that it equals the id bound above is chance. The next
        // check returns that id because an INTEGER PRIMARY KEY column is the rowid itself.
        QCOMPARE(stmt->errorCode(), 101);
        QCOMPARE(db->lastInserted(), qint64(101));
        // Only a trailing comment is left: no further statement.
        QVERIFY(!stmt->prepareNextWithError(&error));
        // False with a null error means the text has run out; a statement that fails to compile
        // also gives false, but fills the error.
        QVERIFY(error.isNull());

        QVERIFY(stmt->prepareSQL(QStringLiteral("SELECT id, name, temp, raw, note, typeof(temp) AS t FROM city"), &error));
        QVERIFY(stmt->stepHasRowWithError(&error));
        QCOMPARE(stmt->columnNames(), (QStringList{"id", "name", "temp", "raw", "note", "t"}));
        QCOMPARE(stmt->value(0), QVariant(qint64(101)));
        QCOMPARE(stmt->value(1), QVariant(QStringLiteral("北京")));
        // A number bound by value goes in as its text (the column has no type to convert it).
        QCOMPARE(stmt->columnType(2), 3);
        QCOMPARE(stmt->stringValue(5), QStringLiteral("text"));
        QCOMPARE(stmt->value(3), QVariant(QByteArray("\x00\x01\xff", 3)));
        // The NULL column has SQLite type 5 and reads as an invalid variant and a null string, not
        // as an empty value.
        QCOMPARE(stmt->columnType(4), 5);
        QVERIFY(!stmt->value(4).isValid());
        QVERIFY(stmt->stringValue(4).isNull());
        const QVariantMap all = stmt->allValues();
        // NULL columns are left out of the map, so six columns give five entries.
        QVERIFY(!all.contains(QStringLiteral("note")));
        QCOMPARE(all.size(), 5);
        // The cursor reads move along; name and type reads stay.
        QCOMPARE(stmt->columnName(), QStringLiteral("id"));
        // Reads column 0 and steps to column 1, so the type below is text (3), not integer, and
        // stringValue() then returns the name.
        QCOMPARE(stmt->intValue(), 101);
        QCOMPARE(stmt->columnType(), 3);
        QCOMPARE(stmt->stringValue(), QStringLiteral("北京"));
        // The end of the rows is not a failure: the call gives false, the code is "done" and the
        // error stays null.
        QVERIFY(!stmt->stepHasRowWithError(&error));
        QCOMPARE(stmt->errorCode(), 101);
        QVERIFY(error.isNull());
        QVERIFY(stmt->closeWithError(&error));

        const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (cli.isEmpty())
            QSKIP("the sqlite3 command-line tool is not installed");
        QProcess sqlite;
        // A second reader checks what really reached the file. Bytes 00 01 FF print as 0001FF, the
        // NULL test prints 1, and the tool joins columns with a bar.
        sqlite.start(cli, {path, QStringLiteral("SELECT id, name, temp, hex(raw), note IS NULL FROM city;")});
        QVERIFY(sqlite.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(), QStringLiteral("101|北京|3.5|0001FF|1"));
    }

    void cursorBindingAndReset()
    {
        auto db = SLDatabase::databaseWithPath(dbPath(QStringLiteral("cursor.db")));
        QVERIFY(db->execSQL(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT, c BLOB, d TEXT)")));
        SLStmt stmt(db);
        QVERIFY(stmt.prepareSQL(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)")));
        // Plain question marks have no names, yet each still takes a place in the list as an empty
        // string.
        QCOMPARE(stmt.bindNames(), (QStringList{"", "", "", ""}));
        Error error;
        for (int row = 0; row < 2; ++row) {
            // The shift binds tighter than the bar, so the rows get 1099511627776 and
            // 1099511627777, values too large for 32 bits.
            QVERIFY(stmt.bindLongLong(qint64(1) << 40 | row, &error));
            QVERIFY(stmt.bindValue(QVariant(true), &error));
            QVERIFY(stmt.bindData(QByteArray("x"), &error));
            // A value of no supported kind: refused with code -1, and the cursor still moves on.
            QVERIFY(!stmt.bindValue(QVariant(QPoint(1, 2)), &error));
            QCOMPARE(error.domain, SLStmt::errorDomain());
            QCOMPARE(error.code, qint64(-1));
            // The refusal carries no details, unlike SQLite's failures, which put Code and Message
            // in userInfo.
            QVERIFY(error.userInfo.isEmpty());
            // The step succeeds despite the refused value, because SQLite treats a parameter that
            // was never bound as NULL; column d is read back that way below.
            QVERIFY(stmt.stepWithError(&error));
            // Reset also takes the binding cursor back to the first parameter; without that the
            // second row's values would fall past the fourth.
            QVERIFY(stmt.resetWithError(&error));
        }
        QVERIFY(stmt.prepareSQL(QStringLiteral("SELECT a, b, d FROM t ORDER BY a")));
        QVERIFY(stmt.stepHasRowWithError());
        QCOMPARE(stmt.longLongValue(0), qint64(1) << 40);
        // The bool went in as 1, and the TEXT column gives it back as the string "1".
        QCOMPARE(stmt.stringValue(1), QStringLiteral("1"));
        QVERIFY(!stmt.value(2).isValid());
        QVERIFY(stmt.stepHasRowWithError());
        QVERIFY(!stmt.stepHasRowWithError());
    }

    void failuresAreErrorsOfTheSqliteDomain()
    {
        auto db = SLDatabase::databaseWithPath(dbPath(QStringLiteral("errors.db")));
        SLStmt stmt(db);
        Error error;
        // The second statement names a table that does not exist.
        QVERIFY(stmt.prepareSQL(QStringLiteral("CREATE TABLE a (x INTEGER UNIQUE); INSERT INTO missing VALUES (1);"), &error));
        // The CREATE has to run here, as the constraint check further down needs table a.
        QVERIFY(stmt.stepWithError(&error));
        QVERIFY(!stmt.prepareNextWithError(&error));
        QCOMPARE(error.domain, QStringLiteral("sqlite"));
        QCOMPARE(error.code, qint64(1));
        QCOMPARE(error.userInfo.value(QStringLiteral("Code")).toLongLong(), qint64(1));
        QVERIFY(error.userInfo.value(QStringLiteral("Message")).toString().contains(QStringLiteral("missing")));

        // A constraint failure while stepping carries the extended code.
        QVERIFY(db->execSQL(QStringLiteral("INSERT INTO a VALUES (1)")));
        QVERIFY(stmt.prepareSQL(QStringLiteral("INSERT INTO a VALUES (:x)")));
        stmt.bindDictionary({{QStringLiteral(":x"), 1}});
        QVERIFY(!stmt.stepWithError(&error));
        // The error's own code is the primary one, the low byte of the extended code: 2067 is 8 *
        // 256 + 19.
        QCOMPARE(error.code, qint64(19));
        QCOMPARE(error.userInfo.value(QStringLiteral("Code")).toLongLong(), qint64(2067));  // unique constraint

        // The connection records its own failures.
        QVERIFY(!db->execSQL(QStringLiteral("SELEKT 1")));
        QCOMPARE(db->simpleErr(), 1);
        QVERIFY(!db->msg().isEmpty());

        // A text of blanks makes no statement.
        QVERIFY(!stmt.prepareSQL(QStringLiteral("   "), &error));
        // The error still held the constraint failure, so prepareSQL() must have cleared it. With
        // no statement made, the reset that follows returns false.
        QVERIFY(error.isNull());
        QVERIFY(!stmt.resetWithError());
    }

    void dateText()
    {
        const QDateTime parsed = NSDateFormatter_sqlitem::sqlDateFromString(QStringLiteral("2014-05-01T13:45:00 GMT+08:00"));
        QVERIFY(parsed.isValid());
        // 13:45 at eight hours ahead of GMT is 05:45 UTC.
        QCOMPARE(parsed.toUTC(), QDateTime(QDate(2014, 5, 1), QTime(5, 45), Qt::UTC));
        QVERIFY(!NSDateFormatter_sqlitem::sqlDateFromString(QStringLiteral("2014-05-01 13:45")).isValid());
        // The whole string has to match, so text after a valid date makes it invalid.
        QVERIFY(!NSDateFormatter_sqlitem::sqlDateFromString(QStringLiteral("2014-05-01T13:45:00 GMT+08:00 extra")).isValid());

        const QString written = NSDateFormatter_sqlitem::sqlStringFromDate(parsed);
        // The offset is optional in the pattern, so a bare GMT is accepted as well as one followed
        // by hours and minutes.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d GMT([+-]\\d\\d:\\d\\d)?$"))
                     .match(written).hasMatch(), qPrintable(written));
        // QDateTime compares instants, so the round trip holds even if the text was written in
        // another zone.
        QCOMPARE(NSDateFormatter_sqlitem::sqlDateFromString(written), parsed);
    }
};

MOLAN_TEST_MAIN(TestSqlite)
#include "tst_sqlite.moc"
