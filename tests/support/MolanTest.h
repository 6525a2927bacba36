#pragma once

#include "TestEnvironment.h"

#include <QApplication>
#include <QtTest>

// Use instead of QTEST_MAIN: a private home folder first, then a widget application (web views
// need shared GL contexts), then the test class. The sample forum starts on first use of
// TestEnvironment::forum().
#define MOLAN_TEST_MAIN(TestClass)                                       \
    int main(int argc, char **argv)                                      \
    {                                                                    \
        TestEnvironment::prepareBeforeApplication();                     \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);      \
        QApplication app(argc, argv);                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                         \
        TestEnvironment::prepareAfterApplication();                      \
        TestClass tc;                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                       \
        const int status = QTest::qExec(&tc, argc, argv);                \
        TestEnvironment::stopForum();                                    \
        return status;                                                   \
    }
