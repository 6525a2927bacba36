#pragma once

#include <QStringList>

class QObject;

// The titles of an action sheet's buttons that show the check mark of the choice in force, as a
// person sees them: the mark shown, inside its button. `sheet` is the dialog a DialogRecord names.
QStringList checkedSheetTitles(QObject *sheet);
