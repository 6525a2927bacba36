#!/usr/bin/env python3
"""Draws the pictures of the ad layer: the rating stars of the ad cells ("vl_gold.png", a full gold
star, and "vl_gold-half.png", its left half gold on a grey star), the launch pictures the splash
shows first ("Default-Landscape.png", "Default-Portrait.png") into resources/, and the sample
forum's banner, splash and full-screen pictures into its ad feed's site folder.

Plain Python (zlib only). Run from the repository root: python3 tools/pictures/ad_pictures.py
"""
import math

from png_drawing import inside_polygon, write_png, write_png_flat
from list_row_pictures import star_points

GOLD = (0xF2, 0xA9, 0x1E)
GOLD_RIM = (0xC7, 0x7A, 0x00)
GREY = (0xCF, 0xCF, 0xCF)
GREY_RIM = (0xA8, 0xA8, 0xA8)
FEED_IMAGES = 'tools/sample-forum/site/ads.velmora.test/img/'


def rating_star(size, half):
    outer = size * 0.48
    cx, cy = size / 2, size / 2 + size * 0.03
    shape = star_points(cx, cy, outer, outer * 0.45)
    inner = star_points(cx, cy, outer - size * 0.07, (outer - size * 0.07) * 0.45)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            cover = [0, 0, 0]  # samples in the body, r, g, b summed
            count = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    if not inside_polygon(shape, px, py):
                        continue
                    count += 1
                    gold = not half or px <= cx
                    body = inside_polygon(inner, px, py)
                    colour = (GOLD if body else GOLD_RIM) if gold else (GREY if body else GREY_RIM)
                    for i in range(3):
                        cover[i] += colour[i]
            if count == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((*[round(c / count) for c in cover], round(255 * count / 16)))
        rows.append(row)
    return rows


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def poster(width, height, top, bottom, disc, ring, disc_scale=0.16):
    """A vertical gradient with a round mark and a thin ring around it, in the middle."""
    cx, cy = width / 2, height * 0.45
    radius = min(width, height) * disc_scale
    ring_radius = radius * 1.45
    pixels = bytearray()
    for y in range(height):
        base = mix(top, bottom, y / max(1, height - 1))
        dy = y + 0.5 - cy
        for x in range(width):
            d = math.hypot(x + 0.5 - cx, dy)
            colour = base
            ring_cover = max(0.0, 1.0 - abs(d - ring_radius) / 1.5)
            if ring_cover > 0:
                colour = mix(colour, ring, ring_cover)
            disc_cover = min(1.0, max(0.0, radius - d + 0.5))
            if disc_cover > 0:
                colour = mix(colour, disc, disc_cover)
            pixels += bytes((*colour, 255))
    return pixels


def banner(width, height):
    """A banner: warm stripes with a round badge on the left."""
    pixels = bytearray()
    badge = (height / 2, height / 2, height * 0.36)
    for y in range(height):
        for x in range(width):
            stripe = ((x + y) // 12) % 2
            colour = mix((0xA5, 0x4A, 0x00), (0xE0, 0x8A, 0x2C), x / width)
            if stripe:
                colour = mix(colour, (0xFF, 0xFF, 0xFF), 0.08)
            d = math.hypot(x + 0.5 - badge[0], y + 0.5 - badge[1])
            cover = min(1.0, max(0.0, badge[2] - d + 0.5))
            if cover > 0:
                colour = mix(colour, (0xFF, 0xF4, 0xD6), cover)
            pixels += bytes((*colour, 255))
    return pixels


if __name__ == '__main__':
    write_png('resources/vl_gold.png', 36, 36, rating_star(36, False))
    write_png('resources/vl_gold-half.png', 36, 36, rating_star(36, True))
    ink_top, ink_bottom = (0x1E, 0x24, 0x2C), (0x3A, 0x44, 0x52)
    write_png_flat('resources/Default-Landscape.png', 1024, 768, poster(1024, 768, ink_top, ink_bottom, (0xF4, 0xF1, 0xEA), (0xA5, 0x4A, 0x00)))
    write_png_flat('resources/Default-Portrait.png', 768, 1024, poster(768, 1024, ink_top, ink_bottom, (0xF4, 0xF1, 0xEA), (0xA5, 0x4A, 0x00)))
    write_png_flat(FEED_IMAGES + 'mg-banner.png', 600, 90, banner(600, 90))
    write_png_flat(FEED_IMAGES + 'mg-splash.png', 512, 384, poster(512, 384, (0x0E, 0x5A, 0x8A), (0x7C, 0xC4, 0xE8), (0xFF, 0xD8, 0x4A), (0xFF, 0xFF, 0xFF), 0.22))
    write_png_flat(FEED_IMAGES + 'mg-full.png', 400, 300, poster(400, 300, (0x6A, 0x1B, 0x4D), (0xE0, 0x5A, 0x8C), (0xFF, 0xFF, 0xFF), (0xFF, 0xD8, 0x4A), 0.2))
