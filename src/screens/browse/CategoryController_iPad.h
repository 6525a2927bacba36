#pragma once

#include "screens/browse/CategoryViewController.h"

// The board list of the iPad layout: with the write button, parsed by the forum's board parser.
class CategoryController_iPad : public CategoryViewController {
    Q_OBJECT
public:
    using CategoryViewController::CategoryViewController;

    QString parserClass() override { return QStringLiteral("morlanTopicParser"); }
    bool hasPostThread() override { return true; }
};
