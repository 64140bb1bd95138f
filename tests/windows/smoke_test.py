#!/usr/bin/env python3
"""Smoke test of k2pal.exe under Wine on a virtual display.

Starts the program with a .ppl file, or an indexed .png (which goes through
the system's image codecs), whose name holds characters outside ASCII, on
its command line, takes a screenshot, checks the 256 swatch
centres against the file and that the preview shows the default scene in
that palette, then closes the window through its close request and checks
the exit code. The screenshot is kept for a person to look at.

Usage: smoke_test.py RUN_UNDER_WINE K2PAL_EXE CLOSE_WINDOW_EXE PALETTE.ppl|PALETTE.png SCENE.bmp OUTPUT_DIR
"""
import os
import shutil
import struct
import subprocess
import sys
import time

# A window created at the default place is put at (100, 100); its client
# area starts 6 pixels right of and 46 below that corner. Without a window
# manager, Wine's screen coordinates are the display's.
CLIENT = (106, 146)
GRID_ORIGIN, CELL = 10, 32
VIEW = (532, 10, 788, 522)  # left, top, right, bottom in the client area
SCREEN = (1024, 768)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_ppl(path):
    data = open(path, "rb").read()
    if len(data) < 768:
        fail("%s is too short for a palette" % path)
    # Six bits a channel, shown as value * 4 (kept to a byte).
    return [tuple((data[3 * i + c] * 4) & 0xFF for c in range(3)) for i in range(256)]


def read_png_palette(path):
    """The 256 colours of an indexed PNG's PLTE chunk, as stored."""
    data = open(path, "rb").read()
    position = 8
    while position + 8 <= len(data):
        length = struct.unpack_from(">I", data, position)[0]
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if kind == b"PLTE":
            if len(body) != 768:
                fail("%s does not hold 256 colours" % path)
            return [tuple(body[3 * i:3 * i + 3]) for i in range(256)]
        position += 12 + length
    fail("%s has no palette" % path)


def read_scene_indices(path):
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 8 or height <= 0:
        fail("%s is not a bottom-up 8-bit picture" % path)
    stride = (width + 3) & ~3
    rows = []
    for y in range(height):  # the top row is stored last
        start = offset + (height - 1 - y) * stride
        rows.append(data[start:start + width])
    return width, height, rows


def screenshot(display):
    shot = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
                          capture_output=True, check=True).stdout
    # P6 header: magic, width, height, maxval, each followed by white space.
    fields, position = [], 0
    while len(fields) < 4:
        while shot[position:position + 1].isspace():
            position += 1
        start = position
        while not shot[position:position + 1].isspace():
            position += 1
        fields.append(shot[start:position])
    width, height = int(fields[1]), int(fields[2])
    pixels = shot[position + 1:]
    return shot, width, height, pixels


def pixel(image, x, y):
    _, width, _, pixels = image
    at = 3 * (y * width + x)
    return tuple(pixels[at:at + 3])


def swatch_mismatches(image, palette):
    wrong = []
    for i in range(256):
        x = CLIENT[0] + GRID_ORIGIN + CELL * (i % 16) + CELL // 2
        y = CLIENT[1] + GRID_ORIGIN + CELL * (i // 16) + CELL // 2
        if pixel(image, x, y) != palette[i]:
            wrong.append((i, pixel(image, x, y), palette[i]))
    return wrong


def start_display():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                fail("Xvfb did not start")
            number += chunk
    return server, ":" + number.decode().strip()


def main():
    if len(sys.argv) != 7:
        fail(__doc__)
    runner, program, closer, palette_file, scene_file, output = sys.argv[1:]
    os.makedirs(output, exist_ok=True)
    # A name with characters from three scripts: the command line must
    # reach the very file.
    extension = os.path.splitext(palette_file)[1].lower()
    named = os.path.join(os.path.abspath(output), "Palette \u00c4rger \u65e5\u672c \U0001F600" + extension)
    shutil.copyfile(palette_file, named)
    windows_path = "Z:" + named.replace("/", "\\")
    palette = read_png_palette(palette_file) if extension == ".png" else read_ppl(palette_file)
    width, height, scene = read_scene_indices(scene_file)

    server, display = start_display()
    editor = None
    try:
        env = dict(os.environ, DISPLAY=display)
        editor = subprocess.Popen([runner, program, windows_path], env=env)
        image, wrong = None, ["no screenshot yet"]
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and wrong:
            time.sleep(1)
            if editor.poll() is not None:
                fail("k2pal.exe ended early with exit code %d" % editor.returncode)
            image = screenshot(display)
            wrong = swatch_mismatches(image, palette)
        with open(os.path.join(output, "screenshot.ppm"), "wb") as f:
            f.write(image[0])
        subprocess.run(["convert", os.path.join(output, "screenshot.ppm"), os.path.join(output, "screenshot.png")],
                       check=False)
        if wrong:
            fail("%d swatch centres differ from the palette, first %s" % (len(wrong), wrong[:3]))
        print("256 swatch centres show the palette")

        # The preview: the default scene at its own size, in the palette;
        # only the walking peons may differ.
        same = 0
        for y in range(VIEW[3] - VIEW[1]):
            for x in range(VIEW[2] - VIEW[0]):
                expected = palette[scene[y][x]] if y < height and x < width else None
                if pixel(image, CLIENT[0] + VIEW[0] + x, CLIENT[1] + VIEW[1] + y) == expected:
                    same += 1
        total = (VIEW[2] - VIEW[0]) * (VIEW[3] - VIEW[1])
        print("preview: %d of %d pixels show the scene" % (same, total))
        if same < total * 9 // 10:
            fail("the preview does not show the scene")

        closed = subprocess.run([runner, closer], env=env)
        if closed.returncode != 0:
            fail("the close request could not be delivered")
        try:
            code = editor.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail("k2pal.exe did not end after the close request")
        if code != 0:
            fail("k2pal.exe ended with exit code %d" % code)
        print("closed through the window's close request, exit code 0")
    finally:
        if editor is not None and editor.poll() is None:
            editor.kill()
        server.terminate()
        server.wait()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
