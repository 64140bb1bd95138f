#!/usr/bin/env python3
"""The desktop program on a display of each kind, checked on a screenshot.

Starts k2pal with a palette on its command line, takes screenshots until the
256 swatch centres show the palette (the window's place is found on the
screen: a compositor places it where it likes), checks that the preview
shows the default scene in that palette, and that the program says it draws
its client area the way this kind of display needs (K2PAL_REPORT_DRAWING).

    screen_test.py KIND K2PAL PALETTE.ppl SCENE.bmp OUTPUT_DIR

KIND is one of
    x11        Xvfb at depth 24: the client area draws itself on the X server
    x11-16     Xvfb at depth 16: Qt draws it; colours compared at 5-6-5 bits
    x11-scaled Xvfb with QT_SCALE_FACTOR=2: Qt draws it, every pixel doubled
    wayland    weston's headless backend: Qt draws it on a Wayland surface
               (run it under run-under-weston, which makes the display)
Exit code 77: the display server this kind needs is not installed.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

GRID_ORIGIN, CELL = 10, 32
VIEW = (532, 10, 788, 522)  # left, top, right, bottom in the client area
KINDS = {
    # kind: (screen size, depth, scale, how the program says it draws)
    "x11": ((1280, 800), 24, 1, "directly on the X server (xcb)"),
    "x11-16": ((1280, 800), 16, 1, "by Qt (xcb)"),
    "x11-scaled": ((2560, 1600), 24, 2, "by Qt (xcb)"),
    "wayland": (None, 24, 1, "by Qt (wayland)"),
}
TIMEOUT = 120  # seconds; generous for a loaded machine


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def skip(message):
    print("skipped: " + message)
    sys.exit(77)


def read_ppl(path):
    data = open(path, "rb").read()
    if len(data) < 768:
        fail("%s is too short for a palette" % path)
    # Six bits a channel, shown as value * 4 (kept to a byte).
    return [tuple((data[3 * i + c] * 4) & 0xFF for c in range(3)) for i in range(256)]


def read_scene_indices(path):
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    if struct.unpack_from("<H", data, 28)[0] != 8 or height <= 0:
        fail("%s is not a bottom-up 8-bit picture" % path)
    stride = (width + 3) & ~3
    return width, height, [data[offset + (height - 1 - y) * stride:][:width] for y in range(height)]


class Shot:
    """A screenshot as 8-bit RGB, from any file ImageMagick reads."""

    def __init__(self, path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
        fields, position = [], 0
        while len(fields) < 4:  # P6, width, height, maxval, each followed by white space
            while ppm[position:position + 1].isspace():
                position += 1
            start = position
            while not ppm[position:position + 1].isspace():
                position += 1
            fields.append(ppm[start:position])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = ppm[position + 1:]

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        at = 3 * (y * self.width + x)
        return tuple(self.pixels[at:at + 3])


def quantiser(depth):
    """Colours as the screen keeps them: 5-6-5 bits at depth 16."""
    if depth == 16:
        return lambda c: None if c is None else (c[0] >> 3, c[1] >> 2, c[2] >> 3)
    return lambda c: c


def swatch_centre(origin, scale, i):
    return (origin[0] + scale * (GRID_ORIGIN + CELL * (i % 16) + CELL // 2),
            origin[1] + scale * (GRID_ORIGIN + CELL * (i // 16) + CELL // 2))


def wrong_swatches(shot, origin, scale, palette, q):
    wrong = []
    for i in range(256):
        shown = q(shot.pixel(*swatch_centre(origin, scale, i)))
        if shown != q(palette[i]):
            wrong.append((i, shown, q(palette[i])))
    return wrong


def find_client_origin(shot, scale, palette, q):
    """The client area's top-left corner on the screen, from where all 256
    swatch centres are right, or None."""
    def fits(origin, probes=range(256)):
        return all(q(shot.pixel(*swatch_centre(origin, scale, i))) == q(palette[i]) for i in probes)

    # A swatch block is at least 32 pixels wide: every 4th pixel finds it.
    step = 4
    centre0 = scale * (GRID_ORIGIN + CELL // 2)
    found = None
    for y in range(0, shot.height, step):
        for x in range(0, shot.width, step):
            if q(shot.pixel(x, y)) == q(palette[0]):
                origin = (x - centre0, y - centre0)
                if fits(origin, (1, 16, 17, 255)) and fits(origin):
                    found = origin
                    break
        if found:
            break
    if found is None:
        return None
    # Any point of swatch 0's block fits: the centre is the middle of the
    # places that fit, along each axis.
    def reach(axis, direction):
        distance = 0
        while distance <= scale * CELL:
            moved = list(found)
            moved[axis] += direction * (distance + 1)
            if not fits(tuple(moved)):
                break
            distance += 1
        return distance
    return tuple(found[axis] + (reach(axis, 1) - reach(axis, -1) + 1) // 2 for axis in (0, 1))


class Display:
    """Xvfb or a headless weston, with the environment that reaches it."""

    def __init__(self, kind, work):
        self.kind, self.work = kind, work
        size, depth, scale, _ = KINDS[kind]
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"):
            self.env.pop(name, None)
        if kind == "wayland":
            self.use_weston()
        else:
            self.start_xvfb(size, depth)
        if scale != 1:
            self.env["QT_SCALE_FACTOR"] = str(scale)
        self.shots = 0

    def start_xvfb(self, size, depth):
        if not shutil.which("Xvfb"):
            skip("Xvfb is not installed")
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                        "%dx%dx%d" % (size[0], size[1], depth), "-nolisten", "tcp"],
                                       pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    fail("Xvfb did not start")
                number += chunk
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.env["QT_QPA_PLATFORM"] = "xcb"

    def use_weston(self):
        if not os.environ.get("WAYLAND_DISPLAY"):
            fail("no Wayland display: run this kind under run-under-weston")
        self.env["WAYLAND_DISPLAY"] = os.environ["WAYLAND_DISPLAY"]
        self.env["QT_QPA_PLATFORM"] = "wayland"
        self.server = None

    def screenshot(self, path):
        if self.kind == "wayland":
            folder = os.path.join(self.work, "shot%d" % self.shots)
            self.shots += 1
            os.mkdir(folder)
            # It writes wayland-screenshot-<time>.png into its working folder.
            subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shots = [f for f in os.listdir(folder) if f.endswith(".png")]
            if len(shots) != 1:
                fail("weston-screenshooter wrote %s" % shots)
            shutil.move(os.path.join(folder, shots[0]), path)
            os.rmdir(folder)
        else:
            subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return Shot(path)

    def stop(self):
        if self.server is not None:
            self.server.terminate()
            self.server.wait()


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in KINDS:
        fail(__doc__)
    kind, program, palette_file, scene_file, output = sys.argv[1:]
    _, depth, scale, expected_path = KINDS[kind]
    q = quantiser(depth)
    os.makedirs(output, exist_ok=True)
    palette = read_ppl(palette_file)
    width, height, scene = read_scene_indices(scene_file)
    work = tempfile.mkdtemp(prefix="k2pal-screen-")
    display, editor = None, None
    try:
        display = Display(kind, work)
        env = dict(display.env, K2PAL_REPORT_DRAWING="1")
        log = open(os.path.join(output, "k2pal.log"), "wb")
        editor = subprocess.Popen([program, palette_file], env=env, stdout=log, stderr=subprocess.STDOUT)
        screenshot = os.path.join(output, "screenshot.png")
        deadline = time.monotonic() + TIMEOUT
        origin = None
        while origin is None and time.monotonic() < deadline:
            time.sleep(0.5)
            if editor.poll() is not None:
                fail("k2pal ended early with exit code %d" % editor.returncode)
            shot = display.screenshot(screenshot)
            origin = find_client_origin(shot, scale, palette, q)
        if origin is None:
            log.flush()
            said = open(log.name, encoding="utf-8", errors="replace").read()
            fail("the 256 swatch centres do not show the palette anywhere on %s; the editor said:\n%s"
                 % (screenshot, said[-2000:] or "(nothing)"))
        print("256 swatch centres show the palette, client area at %d,%d" % origin)

        # The preview: the default scene at its own size, in the palette;
        # only the walking peons may differ.
        same, total = 0, 0
        for y in range(VIEW[3] - VIEW[1]):
            for x in range(VIEW[2] - VIEW[0]):
                expected = palette[scene[y][x]] if y < height and x < width else None
                at = (origin[0] + scale * (VIEW[0] + x), origin[1] + scale * (VIEW[1] + y))
                total += 1
                same += q(shot.pixel(*at)) == q(expected)
        print("preview: %d of %d pixels show the scene" % (same, total))
        if same < total * 9 // 10:
            fail("the preview does not show the scene")

        editor.terminate()
        editor.wait(timeout=TIMEOUT)
        editor = None
        log.close()
        said = open(log.name, encoding="utf-8", errors="replace").read()
        line = "k2pal: the client area is drawn " + expected_path
        if line not in said.splitlines():
            fail("the program did not say \"%s\"; it said:\n%s" % (line, said))
        print(line)
    finally:
        if editor is not None and editor.poll() is None:
            editor.kill()
            editor.wait()
        if display is not None:
            display.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("passed")


if __name__ == "__main__":
    main()
