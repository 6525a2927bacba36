#!/usr/bin/env python3
"""Draws the reader's bar and cover pictures into resources/ (PNG, no dependencies).

    tools/reader-pictures/draw_reader_pictures.py [resources-dir]

Each picture is a few filled shapes, supersampled 4x for smooth edges. Day pictures are dark grey on
transparent, night pictures ("_nt") light grey.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'pictures'))
from png_drawing import inside_polygon, write_png_flat  # noqa: E402

SS = 4  # supersampling


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.cov = [[0.0] * 4 for _ in range(w * h)]  # premultiplied rgba in 0..1

    def fill(self, test, colour):
        r, g, b, a = [c / 255.0 for c in colour]
        for py in range(self.h):
            for px in range(self.w):
                n = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if test(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            n += 1
                if not n:
                    continue
                k = a * n / (SS * SS)
                c = self.cov[py * self.w + px]
                for i, v in enumerate((r, g, b)):
                    c[i] = v * k + c[i] * (1 - k)
                c[3] = k + c[3] * (1 - k)

    def polygon(self, poly, colour):
        self.fill(lambda x, y: inside_polygon(poly, x, y), colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour)

    def ring(self, cx, cy, r0, r1, colour, gap=None):
        def test(x, y):
            d = math.hypot(x - cx, y - cy)
            if not r0 <= d <= r1:
                return False
            if gap:
                ang = math.degrees(math.atan2(y - cy, x - cx)) % 360
                return not (gap[0] <= ang <= gap[1])
            return True
        self.fill(test, colour)

    def disc(self, cx, cy, r, colour):
        self.fill(lambda x, y: math.hypot(x - cx, y - cy) <= r, colour)

    def save(self, path):
        out = []
        for c in self.cov:
            a = c[3]
            if a <= 0:
                out += [0, 0, 0, 0]
            else:
                out += [min(255, round(c[i] / a * 255)) for i in range(3)] + [round(a * 255)]
        write_png_flat(path, self.w, self.h, out)


def chevron(c, cx, cy, size, direction, colour, thick=3.2):
    s = size
    if direction == 'left':
        pts = [(cx + s / 2, cy - s), (cx + s / 2 - thick, cy - s), (cx - s / 2 - thick / 2, cy),
               (cx + s / 2 - thick, cy + s), (cx + s / 2, cy + s), (cx - s / 2 + thick / 2, cy)]
    else:
        pts = [(cx - s / 2, cy - s), (cx - s / 2 + thick, cy - s), (cx + s / 2 + thick / 2, cy),
               (cx - s / 2 + thick, cy + s), (cx - s / 2, cy + s), (cx + s / 2 - thick / 2, cy)]
    c.polygon(pts, colour)


def bar_pictures(out):
    for suffix, colour in (('', (80, 80, 80, 255)), ('_nt', (190, 190, 190, 255))):
        def new():
            return Canvas(44, 44)

        c = new()  # exit: a door with an arrow out
        c.rect(10, 9, 13, 35, colour); c.rect(10, 9, 26, 12, colour); c.rect(10, 32, 26, 35, colour)
        c.rect(23, 9, 26, 16, colour); c.rect(23, 28, 26, 35, colour)
        c.rect(17, 20.5, 31, 23.5, colour); c.polygon([(30, 15), (37, 22), (30, 29)], colour)
        c.save(os.path.join(out, 'page_btn_exit%s.png' % suffix))

        c = new(); chevron(c, 24, 22, 9, 'left', colour); c.rect(11, 12, 14, 32, colour)
        c.save(os.path.join(out, 'page_btn_first%s.png' % suffix))
        c = new(); chevron(c, 22, 22, 9, 'left', colour)
        c.save(os.path.join(out, 'page_btn_prev%s.png' % suffix))
        c = new(); chevron(c, 22, 22, 9, 'right', colour)
        c.save(os.path.join(out, 'page_btn_next%s.png' % suffix))
        c = new(); chevron(c, 20, 22, 9, 'right', colour); c.rect(30, 12, 33, 32, colour)
        c.save(os.path.join(out, 'page_btn_last%s.png' % suffix))

        # page chooser: two stacked sheets with lines of text
        c = new()
        for (x0, y0) in ((15, 8), (11, 12)):
            c.rect(x0, y0, x0 + 18, y0 + 3, colour); c.rect(x0, y0 + 21, x0 + 18, y0 + 24, colour)
            c.rect(x0, y0, x0 + 3, y0 + 24, colour); c.rect(x0 + 15, y0, x0 + 18, y0 + 24, colour)
        c.rect(16, 19, 24, 21, colour); c.rect(16, 25, 24, 27, colour)
        c.save(os.path.join(out, 'page_btn_page%s.png' % suffix))

        c = new()  # menu: three dots
        for x in (13, 22, 31):
            c.disc(x, 22, 3.2, colour)
        c.save(os.path.join(out, 'page_btn_menu%s.png' % suffix))


def cover_pictures(out):
    c = Canvas(24, 24)  # refresh: an open ring with an arrow head
    grey = (110, 110, 110, 255)
    c.ring(12, 12, 6, 8.5, grey, gap=(300, 350))
    c.polygon([(15.5, 2.5), (22, 6.5), (15.5, 10.5)], grey)
    c.save(os.path.join(out, 'thread_vl_refresh.png'))

    c = Canvas(60, 40)  # logo: an ink drop over a brush stroke
    ink = (46, 74, 98, 255)
    c.polygon([(30, 4), (40, 20), (41, 25), (38, 30), (30, 33), (22, 30), (19, 25), (20, 20)], ink)
    c.disc(30, 24, 10, ink)
    c.disc(26, 22, 3, (255, 255, 255, 200))
    c.polygon([(6, 36), (54, 34), (54, 37), (6, 38)], (176, 95, 60, 255))
    c.save(os.path.join(out, 'vl_logo.png'))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'resources')
    bar_pictures(out)
    cover_pictures(out)


if __name__ == '__main__':
    main()
