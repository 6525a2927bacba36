#pragma once

class QWidget;

// Widgets of an interface file that keep their right margin when their row is resized (the
// "flexible width" of a cell's labels). A child opts in with the dynamic property "stretchRight".
namespace NibStretch {

// Notes the right margin of each opted-in child of `container`, at the container's current width.
void record(QWidget *container);
// Gives each noted child the width that keeps its margin at the container's current width.
void apply(QWidget *container);

} // namespace NibStretch
