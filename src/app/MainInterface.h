#pragma once

class BBSDelegate;

// The app's main interface: the window, the root split view, the master pane's navigation
// container with the tab bar and its tabs, and the reader pane, connected to the application
// delegate's outlets. The window shows at launch.
namespace MainInterface {

// The tab titles of the master pane, in order.
const char *const kTabTitles[] = {"热帖", "聚焦", "版块", "书签", "搜索", "设置"};

void load(BBSDelegate *delegate);

} // namespace MainInterface
