#!/usr/bin/env python3
"""Draws the bar buttons of the phrase screens into resources/: "nav_btn_add.png" (a plus) and
"nav_btn_done.png" (a tick), 72 x 72 pixels for a 36-point button, and the night add button
"nav_btn_add_nt.png" (the plus in a lighter tone) for the poster blacklist.

Plain Python (zlib only): strokes with round ends, rasterised with 4x4 supersampling.
Run from the repository root: python3 tools/pictures/phrase_bar_pictures.py
"""
import math

from png_drawing import write_png

SIZE = 72
COLOUR = (0xA5, 0x4A, 0x00)
NIGHT_COLOUR = (0x9A, 0x9A, 0x9A)
HALF_WIDTH = 3.6


def distance_to_segment(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def draw(segments, colour=COLOUR):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            hits = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    if any(distance_to_segment(px, py, a, b) <= HALF_WIDTH for a, b in segments):
                        hits += 1
            row.append(colour + (round(255 * hits / 16),))
        rows.append(row)
    return rows


PLUS = [((36, 18), (36, 54)), ((18, 36), (54, 36))]
TICK = [((17, 37), (30, 50)), ((30, 50), (55, 23))]

if __name__ == '__main__':
    write_png('resources/nav_btn_add.png', SIZE, SIZE, draw(PLUS))
    write_png('resources/nav_btn_done.png', SIZE, SIZE, draw(TICK))
    write_png('resources/nav_btn_add_nt.png', SIZE, SIZE, draw(PLUS, NIGHT_COLOUR))
