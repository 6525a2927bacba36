/*
 * Replaces the test process with a shell under a private session bus, which unlocks a fresh
 * keyring and runs the same program again with the same arguments. An environment marker,
 * inherited through the exec, tells the second run that it is already inside. Stored passwords are
 * then read directly through QtKeychain.
 */
#include "PrivateSecretService.h"

#include "platform/RunLoopWait.h"
#include "services/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace PrivateSecretService {

namespace {
const char kMarker[] = "MOLAN_PRIVATE_SECRET_SERVICE";

bool onPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // A start equal to the size is still a valid, empty last entry; empty entries are skipped.
    while (start <= rest.size()) {
        const size_t end = rest.find(':', start);
        const std::string dir = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}
} // namespace

bool active()
{
    return std::getenv(kMarker) != nullptr;
}

void enter(int argc, char **argv)
{
    if (active() || !onPath("dbus-run-session") || !onPath("gnome-keyring-daemon"))
        return;
    // Set before the exec so that the new run inherits it; without it the program would start
    // itself again without end.
    setenv(kMarker, "1", 1);
    // The keyring lives in a folder of its own, removed when the test ends; the bus and the
    // keyring daemon end with dbus-run-session.
    static const char script[] =
        "d=$(mktemp -d); printf 'molan-test' | HOME=\"$d\" XDG_DATA_HOME=\"$d\" gnome-keyring-daemon --unlock "
        "--components=secrets --daemonize >/dev/null 2>&1; \"$@\"; rc=$?; rm -rf \"$d\"; exit $rc";
    // The last "sh" fills $0 of the script, so "$@" expands to the whole command line of this
    // program, its name included. The script passes on that program's exit code, kept in rc across
    // the clean-up.
    std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--"), const_cast<char *>("sh"),
                             const_cast<char *>("-c"), const_cast<char *>(script), const_cast<char *>("sh")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    // Returns only on failure; on success nothing below runs in this process.
    execvp("dbus-run-session", args.data());
    unsetenv(kMarker); // could not run it: go on without a secret service
}

bool storedPassword(const QString &account, QString *password, bool *found)
{
    QKeychain::ReadPasswordJob job(SecretStore::serviceName());
    // The job lives on the stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, [&done] { done = true; });
    job.start();
    if (!RunLoopWait::waitUntil([&done] { return done; }, 10000))
        return false;
    *found = job.error() == QKeychain::NoError;
    *password = *found ? job.textData() : QString();
    // A missing entry is a valid answer; any other error is not. After a timeout both outputs are
    // left untouched.
    return *found || job.error() == QKeychain::EntryNotFound;
}

} // namespace PrivateSecretService
