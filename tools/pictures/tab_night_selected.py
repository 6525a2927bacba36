#!/usr/bin/env python3
"""Recolours the night pictures of a selected tab, resources/tab_*_nt_s.png, to the night colour of a
selected tab's title (the tab bar sets the same colour on its text): a palette picture keeps its
shape and transparency, and every palette entry of the old glyph colour takes the new one.

Plain Python (zlib only). Run from the repository root:
python3 tools/pictures/tab_night_selected.py [old RRGGBB] [new RRGGBB]
"""
import glob
import struct
import sys
import zlib

OLD = (0x00, 0x40, 0x84)
NEW = (0x0A, 0x84, 0xFF)


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def recolour(path, old, new):
    data = open(path, 'rb').read()
    out = bytearray(data[:8])
    at = 8
    changed = 0
    while at < len(data):
        length = struct.unpack('>I', data[at:at + 4])[0]
        kind = data[at + 4:at + 8]
        body = bytearray(data[at + 8:at + 8 + length])
        if kind == b'PLTE':
            for i in range(0, len(body), 3):
                if tuple(body[i:i + 3]) == old:
                    body[i:i + 3] = bytes(new)
                    changed += 1
        out += struct.pack('>I', length) + kind + body
        out += struct.pack('>I', zlib.crc32(kind + bytes(body)) & 0xFFFFFFFF)
        at += 12 + length
    open(path, 'wb').write(out)
    return changed


def main():
    old = colour(sys.argv[1]) if len(sys.argv) > 1 else OLD
    new = colour(sys.argv[2]) if len(sys.argv) > 2 else NEW
    for path in sorted(glob.glob('resources/tab_*_nt_s.png')):
        print(path, recolour(path, old, new))


if __name__ == '__main__':
    main()
