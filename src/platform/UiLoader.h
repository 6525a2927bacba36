#pragma once

#include <QString>

class QWidget;

// Reads the app's interface files: Qt Designer files named "<name>.ui" in the resources' ui/
// folder. Widget classes of the app that a file names are made through UiClassRegistry; every
// widget that is NibAwakable is woken once the whole file is read.
namespace UiLoader {

// The path of interface file `name`, or a null text when there is none.
QString interfacePath(const QString &name);
// The file's top-level widget, or nullptr (no file, or a file that cannot be read).
QWidget *loadInterface(const QString &name, QWidget *parent = nullptr);
// The first object of interface file `name` that is a `className` (or a subclass): the top-level
// widget itself, else the first of its direct children in file order, which is taken out of the
// file's widget; nullptr when there is none.
QWidget *loadNib(const QString &name, const QString &className);

} // namespace UiLoader
