#!/usr/bin/python3
# Pillow's side of the remapping benchmark: maps a raw RGB picture to a
# palette with quantize(palette=...) and prints the median CPU time of the
# mapping alone, in seconds; the indices it chose go to OUTPUT.
#
#   pillow_remap.py RGB_FILE WIDTH HEIGHT PALETTE_FILE none|fs OUTPUT
import sys
import time

from PIL import Image


def main():
    rgb_file, width, height, palette_file, dither, output = sys.argv[1:7]
    size = (int(width), int(height))
    with open(rgb_file, "rb") as f:
        picture = Image.frombytes("RGB", size, f.read())
    with open(palette_file, "rb") as f:
        palette = Image.new("P", (1, 1))
        palette.putpalette(f.read())
    method = Image.Dither.FLOYDSTEINBERG if dither == "fs" else Image.Dither.NONE
    times = []
    for _ in range(3):
        start = time.process_time()
        mapped = picture.quantize(palette=palette, dither=method)
        times.append(time.process_time() - start)
    with open(output, "wb") as f:
        f.write(mapped.tobytes())
    print(sorted(times)[1])


main()
