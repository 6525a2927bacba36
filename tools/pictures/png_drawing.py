"""Small helpers shared by the picture-drawing scripts: writing an RGBA PNG with zlib alone, and the
even-odd point-in-polygon test the scripts rasterise their shapes with."""
import struct
import zlib


def _write(path, width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as out:
        out.write(png)


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    _write(path, width, height, b''.join(b'\x00' + bytes(c for px in row for c in px) for row in pixels))


def write_png_flat(path, width, height, pixels):
    """pixels: one flat sequence of r, g, b, a values, row after row."""
    stride = width * 4
    _write(path, width, height, b''.join(b'\x00' + bytes(pixels[y * stride:(y + 1) * stride]) for y in range(height)))


def inside_polygon(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result
