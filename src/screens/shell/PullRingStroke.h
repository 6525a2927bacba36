#pragma once

#include <QtGlobal>

class QWidget;

// The ring both pull headers draw: a thin red circle around the widget's centre, drawn
// anticlockwise from the top as far as its fill (0 empty, 1 full), and the time an eased move of
// that fill takes, so the list's ring and the page's ring look and move alike.
namespace PullRingStroke {

constexpr qreal Radius = 14;

// (|from − to| × 0.25 + 0.35) s, in milliseconds: a whole ring lags a fast pull by at most 0.6 s.
int animationMs(qreal from, qreal to);

// Paints the ring on `widget` (from its paint event); nothing for a fill of 0 or less, the whole
// circle for a fill above 1.
void paint(QWidget *widget, qreal fill);

} // namespace PullRingStroke
