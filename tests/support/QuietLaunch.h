#pragma once

class AppDelegate;

// The whole app started inside the test process without reaching any server: its launch services
// stay quiet (no weather, reachability, rules update or ads; the review flag stays up).
namespace QuietLaunch {

// The main interface loaded into `delegate`, with the quiet services; not launched yet, so a test
// can still change what the launch builds on (the split view's delegate, say).
void load(AppDelegate &delegate);
// Launches what load() prepared and waits for the window to show; false when either fails.
[[nodiscard]] bool launch(AppDelegate &delegate);
// load() and launch() together.
[[nodiscard]] bool start(AppDelegate &delegate);

} // namespace QuietLaunch
