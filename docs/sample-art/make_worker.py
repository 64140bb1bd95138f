#!/usr/bin/env python3
"""Writes worker.png: the worker of the built-in peon sheet, facing the
viewer, as a true-colour PNG with alpha, three times its size, for the
README's picture of a sample in eight team colours.

The sheet is drawn by the project's pictures tool (tools/pictures, written
to pictures/peon_sheet.bmp); its pixels are palette indices, coloured here
with the editor's default palette (pictures/swatch.bmp), so the team
clothing has exactly team group 0's colours. Index 4, the sheet's key, is
transparent. Run from this folder with a Python that has Pillow; the output
is committed.
"""
from PIL import Image

FRAME_WIDTH, FRAME_HEIGHT = 38, 42
FACING_VIEWER = 3  # frame 3 faces the viewer; frames are stored from the bottom
KEY = 4
SCALE = 3

sheet = Image.open('../../pictures/peon_sheet.bmp')
palette = Image.open('../../pictures/swatch.bmp').getpalette()
top = sheet.height - FRAME_HEIGHT * (FACING_VIEWER + 1)
frame = sheet.crop((0, top, FRAME_WIDTH, top + FRAME_HEIGHT))

worker = Image.new('RGBA', frame.size)
worker.putdata([(0, 0, 0, 0) if i == KEY else tuple(palette[3 * i:3 * i + 3]) + (255,)
                for i in frame.getdata()])
worker.resize((FRAME_WIDTH * SCALE, FRAME_HEIGHT * SCALE), Image.NEAREST).save('worker.png')
