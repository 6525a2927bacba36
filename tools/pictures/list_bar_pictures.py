#!/usr/bin/env python3
"""Draws the write button of the thread lists' bar into resources/: "nav_btn_write.png" (a pencil
over a line to write on), 80 x 80 pixels for a 40-point button, one picture for day and night.

Plain Python (zlib only): strokes with round ends, rasterised with 4x4 supersampling.
Run from the repository root: python3 tools/pictures/list_bar_pictures.py
"""
import math

from png_drawing import write_png

SIZE = 80
COLOUR = (0xA5, 0x4A, 0x00)


def distance_to_segment(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def draw(strokes):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            hits = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    if any(distance_to_segment(px, py, a, b) <= w for a, b, w in strokes):
                        hits += 1
            row.append(COLOUR + (round(255 * hits / 16),))
        rows.append(row)
    return rows


# The pencil's two long edges, its cap and its point, then the line below it.
PENCIL = [
    ((50, 16), (64, 30), 3.0),
    ((50, 16), (24, 42), 3.0),
    ((64, 30), (38, 56), 3.0),
    ((45, 21), (59, 35), 2.4),
    ((24, 42), (20, 60), 3.0),
    ((38, 56), (20, 60), 3.0),
    ((16, 68), (64, 68), 3.0),
]

if __name__ == '__main__':
    write_png('resources/nav_btn_write.png', SIZE, SIZE, draw(PENCIL))
