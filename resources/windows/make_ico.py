#!/usr/bin/env python3
"""Writes a Windows icon file from PNG pictures, each kept whole as one of its sizes.

Usage: make_ico.py OUT.ico PICTURE.png...
"""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"{name}: not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pictures = []
    for name in sys.argv[2:]:
        with open(name, "rb") as file:
            data = file.read()
        width, height = png_size(data, name)
        if width > 256 or height > 256:
            sys.exit(f"{name}: an icon holds at most 256 px")
        pictures.append((width, height, data))
    # The directory: reserved, type 1 (icon), count; then one entry per picture, whose 256 is
    # written as 0, with 32 bits a pixel and the picture's place in the file.
    out = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(out) + 16 * len(pictures)
    for width, height, data in pictures:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, _, data in pictures)
    with open(sys.argv[1], "wb") as file:
        file.write(out)


if __name__ == "__main__":
    main()
