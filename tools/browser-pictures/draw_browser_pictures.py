#!/usr/bin/env python3
"""Draws the picture browser's share button picture into resources/ (PNG, no dependencies).

    tools/browser-pictures/draw_browser_pictures.py [resources-dir]

"nav_btn_sent.png": a tray with an arrow leaving it upwards, 64 x 64, dark grey on transparent like
the other bar pictures (the browser tints its bar pictures white on its black bar).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'reader-pictures'))
from draw_reader_pictures import Canvas  # noqa: E402

GREY = (0x44, 0x44, 0x44, 0xff)


def share_picture(out):
    c = Canvas(64, 64)
    # The tray: an open box.
    c.rect(14, 30, 18, 52, GREY)
    c.rect(46, 30, 50, 52, GREY)
    c.rect(14, 48, 50, 52, GREY)
    # The arrow: a shaft and a head pointing up.
    c.rect(30, 16, 34, 42, GREY)
    c.polygon([(32, 6), (44, 19), (40, 22), (32, 14), (24, 22), (20, 19)], GREY)
    c.save(os.path.join(out, 'nav_btn_sent.png'))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'resources')
    share_picture(out)


if __name__ == '__main__':
    main()
