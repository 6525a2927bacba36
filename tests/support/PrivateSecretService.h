#pragma once

#include <QString>

// Tests of the secret store run against a real Secret Service: gnome-keyring on a private session
// bus, with a keyring of its own in a temporary folder, so the user's keyring is never touched.
namespace PrivateSecretService {

// Called first in main(): unless already done, runs this test program again under a private
// session bus (dbus-run-session) with an unlocked gnome-keyring; returns only when that cannot be
// done (the test then runs without a secret service).
void enter(int argc, char **argv);
// Whether this process runs under such a private bus.
bool active();
// What the Secret Service itself holds for the account under the app's service name, asked past
// the app's own memory: the password, or a null text when it holds none (then *found is false).
// Answers false when the service did not answer.
bool storedPassword(const QString &account, QString *password, bool *found);

} // namespace PrivateSecretService

// MOLAN_TEST_MAIN with a private secret service.
#define MOLAN_TEST_MAIN_WITH_SECRET_SERVICE(TestClass)                   \
    int main(int argc, char **argv)                                      \
    {                                                                    \
        PrivateSecretService::enter(argc, argv);                         \
        TestEnvironment::prepareBeforeApplication();                     \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);      \
        QApplication app(argc, argv);                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                         \
        TestEnvironment::prepareAfterApplication();                      \
        TestClass tc;                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                       \
        return QTest::qExec(&tc, argc, argv);                            \
    }
