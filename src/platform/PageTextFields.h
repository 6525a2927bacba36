#pragma once

#include <QString>

// What in a web page takes typed text: one reading for the bridge that tells the app a field is
// being edited, and for the Tab steps that go on from such a field.
namespace PageTextFields {

// A script function of one element that answers whether it takes typed text (a text area, a
// select, an editable element, an input of a kind that takes text).
QString takesTextFunction();

} // namespace PageTextFields
