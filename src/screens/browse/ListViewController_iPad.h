#pragma once

#include "screens/browse/ListViewController_iPhone.h"

// The "版块" tab of the master pane: the forum's board index as the iPad layout shows it.
class ListViewController_iPad : public ListViewController_iPhone {
    Q_OBJECT
public:
    using ListViewController_iPhone::ListViewController_iPhone;
};
