#!/usr/bin/env python3
"""Pictures of an X window for the package test, without an image library.

  x11-picture.py shot WINDOW.xwd OUT.png     the xwd dump as a PNG
  x11-picture.py icon XPROP.txt OUT.png      the largest icon of `xprop -notype _NET_WM_ICON`
  x11-picture.py dark WINDOW.xwd X Y W H     the share (0-100) of dark pixels in that rectangle
"""
import re
import struct
import sys
import zlib


def write_png(path, width, height, rows, channels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    colour = 6 if channels == 4 else 2
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height, byte_order = fields[0], fields[4], fields[5], fields[7]
    bits_per_pixel, bytes_per_line, masks, ncolors = fields[11], fields[12], fields[14:17], fields[19]
    # The usual TrueColor dump of a 24-bit display; anything else is not worth guessing at.
    if bits_per_pixel != 32 or byte_order != 0 or masks != (0xFF0000, 0xFF00, 0xFF):
        sys.exit(f"x11-picture: unexpected dump ({bits_per_pixel} bpp, order {byte_order}, masks {masks})")
    start = header_size + ncolors * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line : start + y * bytes_per_line + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(rgb))
    return width, height, rows


def main():
    command = sys.argv[1]
    if command == "shot":
        width, height, rows = read_xwd(sys.argv[2])
        write_png(sys.argv[3], width, height, rows, 3)
    elif command == "icon":
        numbers = [int(n) for n in re.findall(r"\d+", open(sys.argv[2]).read().split("=", 1)[1])]
        icons, at = [], 0
        while at + 2 <= len(numbers):
            width, height = numbers[at], numbers[at + 1]
            icons.append((width, height, numbers[at + 2 : at + 2 + width * height]))
            at += 2 + width * height
        if not icons:
            sys.exit("x11-picture: the window has no icon")
        width, height, pixels = max(icons, key=lambda icon: icon[0])
        rows = []
        for y in range(height):
            row = bytearray()
            for argb in pixels[y * width : (y + 1) * width]:
                row += bytes(((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, (argb >> 24) & 255))
            rows.append(bytes(row))
        write_png(sys.argv[3], width, height, rows, 4)
        print(f"{width}x{height}")
    elif command == "dark":
        width, height, rows = read_xwd(sys.argv[2])
        x, y, w, h = (int(n) for n in sys.argv[3:7])
        dark = total = 0
        for row in rows[y : y + h]:
            for at in range(x * 3, min(x + w, width) * 3, 3):
                total += 1
                dark += max(row[at : at + 3]) < 70
        print(100 * dark // max(total, 1))
    else:
        sys.exit(__doc__)


main()
