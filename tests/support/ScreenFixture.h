#pragma once

#include "platform/TableView.h"

#include <QTest>
#include <QWidget>

// A list screen shown in a window of the master pane's size, for tests that click and read rows.
template <class Screen>
struct ScreenFixture {
    Screen screen;
    QWidget window;
    ScreenFixture()
    {
        window.resize(320, 660);
        screen.view()->setParent(&window);
        screen.view()->setGeometry(window.rect());
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    TableView *table() { return screen.tableView(); }
    int rowCount() { return table()->numberOfRowsInSection(0); }
};
