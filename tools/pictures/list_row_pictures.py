#!/usr/bin/env python3
"""Draws the small pictures of the list rows (board stars, picture-row backgrounds) into resources/.

Plain Python (zlib only): each picture is rasterised with 4x4 supersampling.
Run from the repository root: python3 tools/pictures/list_row_pictures.py
"""
import math

from png_drawing import inside_polygon, write_png


def star_points(cx, cy, outer, inner):
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        radius = outer if i % 2 == 0 else inner
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def star(size, fill, stroke, stroke_width):
    outer = size * 0.46
    shape = star_points(size / 2, size / 2 + size * 0.03, outer, outer * 0.45)
    hole = star_points(size / 2, size / 2 + size * 0.03, outer - stroke_width * 1.6, (outer - stroke_width * 1.6) * 0.45)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            in_shape = in_hole = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    if inside_polygon(shape, px, py):
                        in_shape += 1
                        if inside_polygon(hole, px, py):
                            in_hole += 1
            border = in_shape - in_hole
            if fill is not None:
                # Filled: the body in the fill colour, its rim in the stroke colour.
                total = in_shape / 16
                if total == 0:
                    row.append((0, 0, 0, 0))
                    continue
                mix = border / max(1, in_shape)
                colour = [round(fill[i] * (1 - mix) + stroke[i] * mix) for i in range(3)]
                row.append((*colour, round(255 * total)))
            else:
                row.append((*stroke, round(255 * border / 16)))
        rows.append(row)
    return rows


def texture(size, base, line):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            row.append(line if (x + y) % size in (0, 1) else base)
        rows.append(row)
    return rows


if __name__ == '__main__':
    size = 48
    write_png('resources/topic_btn_favor.png', size, size, star(size, (240, 160, 40), (165, 74, 0), 3))
    write_png('resources/topic_btn_favor_nt.png', size, size, star(size, (150, 96, 30), (110, 56, 10), 3))
    write_png('resources/topic_btn_unfavor.png', size, size, star(size, None, (176, 176, 176), 3))
    write_png('resources/topic_btn_unfavor_nt.png', size, size, star(size, None, (80, 80, 80), 3))
    write_png('resources/bbs_piccellbk.png', 8, 8, texture(8, (226, 226, 226, 255), (214, 214, 214, 255)))
    write_png('resources/bbs_piccellbk_night.png', 8, 8, texture(8, (26, 26, 26, 255), (34, 34, 34, 255)))
