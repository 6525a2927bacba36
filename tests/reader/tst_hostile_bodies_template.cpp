// Hostile post bodies in the sample thread as the reader shows it in its own template: every post
// by its author, the footer in the template's footer with working buttons, the template's body
// still the document's body and the theme applied to it, whatever the body holds.
#include "MolanTest.h"

#include "HostileBodies.h"
#include "HostileTemplate.h"
#include "platform/UserDefaults.h"
#include "services/Settings.h"
#include "ReaderTestDriver.h"
#include "screens/reader/InsideWebViewController.h"
#include "platform/Window.h"

class TestHostileBodiesTemplate : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<HostileTemplate> m_template;

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
        Settings::defaultSetting()->setLoadImage(true);
        m_template = std::make_unique<HostileTemplate>();
    }

    void cleanupTestCase()
    {
        m_template.reset();
        Settings::defaultSetting()->setNight(false);
    }

    // Each body in the sample thread as the reader shows it in its template.
    void bodiesLeaveTheTemplateItsOwn_data()
    {
        QTest::addColumn<QString>("body");
        for (const HostileBodies::Case &c : HostileBodies::table())
            QTest::newRow(qPrintable(c.name)) << c.body;
    }
    void bodiesLeaveTheTemplateItsOwn()
    {
        QFETCH(QString, body);
        QVERIFY(!m_template->shown(HostileBodies::threadPage(body, HostileBodies::ContentRoute::BuiltIn)).isEmpty());
        ThreadReaderUnderTest *reader = m_template->driver()->reader();

        // The theme changes while the body is shown, and reaches the template's body.
        Settings *settings = Settings::defaultSetting();
        settings->setNight(!settings->night());
        QTRY_COMPARE_WITH_TIMEOUT(m_template->probe().value(QStringLiteral("className")).toString(), settings->threadCssModel(),
                                  HostileTemplate::AnswerWaitMs);
        m_template->verifyThreadShown(m_template->probe(), 1);
        if (QTest::currentTestFailed())
            return;

        // The footer's buttons bound.
        reader->refusedNavigations.clear();
        QCOMPARE(HostileTemplate::answerOf(m_template->view(),
                                           QStringLiteral("Object.getOwnPropertyDescriptor(Document.prototype, 'documentElement')"
                                                          ".get.call(document).querySelector(':scope > body > div#footerwrap > "
                                                          "div.longbtn').click(); 'clicked'")),
                 QStringLiteral("clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(reader->refusedNavigations, QStringList{QStringLiteral("http://weborg/")}, HostileTemplate::AnswerWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<InsideWebViewController *>(reader->presentedViewController()), HostileTemplate::AnswerWaitMs);
        reader->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!reader->presentedViewController());

        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        if (tag == QLatin1String("picture named body") || tag == QLatin1String("the template's footer id")) {
            const QString file = QStringLiteral("/tmp/molan-template-%1.png").arg(QString(tag).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char('\'')));
            QVERIFY(m_template->driver()->window()->grab().toImage().save(file));
            qInfo().noquote() << "screenshot:" << file;
        }
    }
};

MOLAN_TEST_MAIN(TestHostileBodiesTemplate)
#include "tst_hostile_bodies_template.moc"
