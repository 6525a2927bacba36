#pragma once

#include <QStringList>

class QWidget;

// Labels under `root` (shown ones with text) whose text is cut: it neither fits the label's box
// (one line, or the lines of a wrapping label) nor is the kept full text ended in "…"; a label
// that reaches past the edge of `root` is cut as well. Each entry names the label and its text.
QStringList cutLabels(const QWidget *root);

// Widgets that fill their box over part of `widget` (later siblings of it or of one of its
// ancestors up to `root`, shown, and overlapping it), each named with its class and object name.
QStringList widgetsCovering(const QWidget *widget, const QWidget *root);
