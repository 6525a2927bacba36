#!/usr/bin/env python3
"""Draws the count badge of the settings rows into resources/: "Badge.png", a red pill with a thin
white rim, 64 x 40 pixels for a 32 x 20-point badge.

Plain Python (zlib only), rasterised with 4x4 supersampling.
Run from the repository root: python3 tools/pictures/badge_picture.py
"""
import math

from png_drawing import write_png

WIDTH, HEIGHT = 64, 40
RADIUS = HEIGHT / 2 - 1
RIM = 2.5
RED = (0xE0, 0x22, 0x1B)
WHITE = (0xFF, 0xFF, 0xFF)


def distance_outside(px, py):
    """Signed distance from the pill's edge: negative inside."""
    cx = min(max(px, RADIUS + 1), WIDTH - RADIUS - 1)
    return math.hypot(px - cx, py - HEIGHT / 2) - RADIUS


def pixel(x, y):
    fill = rim = 0
    for sy in range(4):
        for sx in range(4):
            d = distance_outside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
            if d <= -RIM:
                fill += 1
            elif d <= 0:
                rim += 1
    covered = fill + rim
    if not covered:
        return (0, 0, 0, 0)
    colour = tuple(round((RED[i] * fill + WHITE[i] * rim) / covered) for i in range(3))
    return colour + (round(255 * covered / 16),)


if __name__ == '__main__':
    write_png('resources/Badge.png', WIDTH, HEIGHT, [[pixel(x, y) for x in range(WIDTH)] for y in range(HEIGHT)])
