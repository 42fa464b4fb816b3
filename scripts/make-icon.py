#!/usr/bin/python3
"""Writes src/resources/prereq.ico: a 32x32 and a 16x16 icon (a box with a down arrow), in three
opaque colours, so 16-colour images: a fifth of the bytes of true-colour ones, the same pixels."""
import struct
import sys


def image(size):
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / size, y / size
            edge = u < 0.09 or u > 0.91 or v < 0.09 or v > 0.91
            arrow = (0.4 < u < 0.6 and 0.18 < v < 0.55) or (
                0.55 <= v < 0.8 and abs(u - 0.5) < (0.8 - v) * 1.1)
            if edge:
                row.append((0x40, 0x30, 0x20, 0xFF))
            elif arrow:
                row.append((0x20, 0xA0, 0x30, 0xFF))
            else:
                row.append((0xF0, 0xD8, 0xB0, 0xFF))
        pixels.append(row)
    palette = sorted({p for row in pixels for p in row})
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    colours = b"".join(bytes((b, g, r, 0)) for b, g, r, _ in palette).ljust(16 * 4, b"\0")
    body = b""
    for row in reversed(pixels):  # bottom-up, two pixels a byte, the first in the high half
        indexes = [palette.index(p) for p in row]
        body += bytes(hi << 4 | lo for hi, lo in zip(indexes[0::2], indexes[1::2]))
    mask = b"\0" * (((size + 31) // 32) * 4 * size)  # every pixel opaque
    return header + colours + body + mask


def main(path):
    sizes = (32, 16)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/resources/prereq.ico")
