#!/usr/bin/env python3
"""Draws the login screen's field icons (a person and a padlock) into resources/.

The plain names are the light icons drawn on the night theme, the "_nt" names the dark ones drawn
by day. Pure Python (zlib only), 4x supersampled, so anyone can regenerate them."""
import math
import os
import struct
import zlib

SIZE = 40
SCALE = 4


def person(x, y):
    head = math.hypot(x - 20, y - 13) <= 7
    body = math.hypot(x - 20, y - 38) <= 14 and y <= 34
    return head or body


def padlock(x, y):
    body = 9 <= x <= 31 and 18 <= y <= 35
    ring = 5 <= math.hypot(x - 20, y - 15) <= 8 and y <= 18
    hole = math.hypot(x - 20, y - 25) <= 2.5 or (19 <= x <= 21 and 25 <= y <= 30)
    return (body and not hole) or ring


def png(shape, rgb):
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            hits = 0
            for sy in range(SCALE):
                for sx in range(SCALE):
                    if shape(px + (sx + 0.5) / SCALE, py + (sy + 0.5) / SCALE):
                        hits += 1
            row += bytes(rgb) + bytes([round(255 * hits / (SCALE * SCALE))])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
    light = (0x9A, 0x9A, 0x9A)
    dark = (0x6E, 0x6E, 0x6E)
    for name, shape in (("bbs_txt_user", person), ("bbs_txt_pwd", padlock)):
        for suffix, rgb in (("", light), ("_nt", dark)):
            with open(os.path.join(out, name + suffix + ".png"), "wb") as f:
                f.write(png(shape, rgb))


if __name__ == "__main__":
    main()
