#!/usr/bin/env python3
"""The dialogs of k2pal.exe under Wine, driven as a user drives them.

On a virtual display, with clicks and keys sent to the real windows
(xdotool), and every step checked on a screenshot of the swatch grid:

1. Palette > Open: a name that names nothing reaches the editor ("Unsupported
   file type" for one without extension); a folder path typed into the name
   field opens that folder in the dialog; a name typed next opens the
   palette in it.
2. Right button on a swatch, Edit Color: values typed into the colour
   chooser's Red, Green and Blue fields become the entry (six bits a channel).
3. Oops > Undo twice (the edit, then the open) and Redo twice.
4. Palette > Save: a folder typed opens it, a name typed without extension
   is saved there as .ppl, and the file holds exactly the palette shown.
5. The close request ends the program with exit code 0 (nothing unsaved).

Before each key the test waits for what the keys are meant for (an open
menu, an active dialog, the text typed so far), asked of the system by
dialog_probe.exe.

Usage: dialogs_test.py RUN_UNDER_WINE K2PAL_EXE CLOSE_WINDOW_EXE DIALOG_PROBE_EXE START.ppl OUTPUT_DIR
"""
import os
import shutil
import subprocess
import sys
import time

from smoke_test import CLIENT, GRID_ORIGIN, CELL, fail, read_ppl, screenshot, start_display, swatch_mismatches

TITLE = "Kestrane 2 Palette Editor"
# An empty place on the menu bar, in screen coordinates: the bar lies just
# above the client area. Without a window manager keys go to the window
# under the pointer until Wine gives a window the focus itself.
MENU_BAR = (CLIENT[0] + 340, CLIENT[1] - 9)
PALETTE_MENU, OOPS_MENU = "alt+p", "alt+o"
EDITED_ENTRY = 5
# Typed into the chooser; the entry keeps six bits a channel.
TYPED_COLOR = (201, 102, 43)
LIMIT = 90  # seconds for any one step; generous for a loaded machine


def other_palette_bytes():
    """A .ppl unlike the start palette: every entry differs from its neighbours."""
    return bytes(v for i in range(256) for v in ((i * 7) % 64, (i * 13 + 5) % 64, 63 - i % 64))


def shown(ppl_bytes):
    return [tuple((ppl_bytes[3 * i + c] * 4) & 0xFF for c in range(3)) for i in range(256)]


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class Session:
    def __init__(self, runner, program, closer, probe, display):
        self.runner, self.closer, self.probe_exe = runner, closer, probe
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)
        self.program = program
        self.editor = None
        self.last_image = None

    def start(self, palette):
        self.editor = subprocess.Popen([self.runner, self.program, windows_path(palette)], env=self.env)

    def xdotool(self, *arguments):
        subprocess.run(["xdotool"] + [str(a) for a in arguments], env=self.env, check=True)

    def probe(self, *arguments):
        """Waits for what the next keys are meant for; fails the test otherwise."""
        env = dict(self.env, K2PAL_WINE_BESIDE="1")
        result = subprocess.run([self.runner, self.probe_exe] + list(arguments) + [str(LIMIT)],
                                env=env, capture_output=True, text=True)
        if result.returncode == 3:
            fail("a message box came up: %s (waiting for %s)" % (result.stdout.strip(), " ".join(arguments)))
        if result.returncode != 0:
            fail("not ready: %s (waiting for %s)" % (result.stdout.strip(), " ".join(arguments)))
        return result.stdout.strip()

    def wait_for_grid(self, palette, what, limit=LIMIT):
        deadline = time.monotonic() + limit
        wrong = ["no screenshot yet"]
        while wrong and time.monotonic() < deadline:
            if self.editor.poll() is not None:
                fail("k2pal.exe ended early with exit code %d" % self.editor.returncode)
            self.last_image = screenshot(self.display)
            wrong = swatch_mismatches(self.last_image, palette)
            if wrong:
                time.sleep(0.2)
        if wrong:
            fail("%s: %d swatch centres differ, first %s" % (what, len(wrong), wrong[:3]))
        print("ok: " + what)

    def menu(self, menu, key):
        # The menu's mnemonic, as a keyboard user opens it: a click on the
        # bar right after a menu closed is sometimes lost under Wine.
        self.probe("editor")
        self.xdotool("key", menu)
        self.probe("menu")
        self.xdotool("key", key)

    def type_name(self, text):
        """Types into a file dialog's name field and waits until it shows it all."""
        self.xdotool("type", "--delay", 30, text)
        self.probe(TITLE, "name=" + text)
        self.xdotool("key", "Return")

    def stop_wine(self):
        """Ends the Wine session of a failed run, so that the next test starts clean."""
        folder = os.path.dirname(os.path.abspath(self.program))
        while not os.path.exists(os.path.join(folder, "CMakeCache.txt")) and folder != "/":
            folder = os.path.dirname(folder)
        prefix = os.environ.get("K2PAL_WINEPREFIX", os.path.join(folder, "wineprefix"))
        subprocess.run(["wineserver", "-k"], env=dict(self.env, WINEPREFIX=prefix), check=False)
        self.editor.kill()
        self.editor.wait()

    def close(self):
        closed = subprocess.run([self.runner, self.closer], env=dict(self.env, K2PAL_WINE_BESIDE="1"))
        if closed.returncode != 0:
            fail("the close request could not be delivered")
        try:
            code = self.editor.wait(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            fail("k2pal.exe did not end after the close request (a prompt about unsaved changes?)")
        if code != 0:
            fail("k2pal.exe ended with exit code %d" % code)
        print("ok: closed, exit code 0")


def swatch_centre(entry):
    return (CLIENT[0] + GRID_ORIGIN + CELL * (entry % 16) + CELL // 2,
            CLIENT[1] + GRID_ORIGIN + CELL * (entry // 16) + CELL // 2)


def run(session, start, other_folder, other, save_folder):
    start_palette = read_ppl(start)
    other_bytes = open(other, "rb").read()
    other_palette = shown(other_bytes)
    edited_bytes = bytearray(other_bytes)
    edited_bytes[3 * EDITED_ENTRY:3 * EDITED_ENTRY + 3] = bytes(v >> 2 for v in TYPED_COLOR)
    edited_palette = shown(edited_bytes)

    session.start(start)
    # The first start may also make the Wine prefix.
    session.wait_for_grid(start_palette, "the start palette from the command line", limit=4 * LIMIT)
    session.xdotool("mousemove", *MENU_BAR)

    # Open: a name that names nothing still reaches the editor, which says
    # what it makes of it; the palette stays.
    missing = os.path.join(other_folder, "missing palette")
    session.menu(PALETTE_MENU, "o")
    session.probe(TITLE)
    session.type_name(windows_path(missing))
    message = session.probe("Error")
    if message != "error: Unsupported file type":
        fail("a name that names nothing gave %r" % message)
    session.xdotool("key", "Return")
    session.probe("editor")
    session.wait_for_grid(start_palette, "a typed name that names nothing reached the editor")

    # Open again: a folder typed over the offered name, then a name in it.
    session.menu(PALETTE_MENU, "o")
    session.probe(TITLE)
    session.xdotool("key", "Home", "shift+End")
    session.type_name(windows_path(other_folder))
    session.probe(TITLE, "empty-name")
    print("ok: the typed folder opened in the Open dialog")
    session.type_name(os.path.basename(other))
    session.wait_for_grid(other_palette, "a palette opened by its name in the typed folder")

    # The colour chooser, on a swatch's popup menu.
    session.probe("editor")
    session.xdotool("mousemove", *swatch_centre(EDITED_ENTRY), "click", 3)
    session.probe("menu")
    session.xdotool("key", "e")
    session.probe("Color")
    for field, value in zip(("alt+r", "alt+g", "alt+b"), TYPED_COLOR):
        session.xdotool("key", field)
        session.xdotool("type", "--delay", 30, str(value))
    session.xdotool("key", "Return")
    session.wait_for_grid(edited_palette, "the colour typed into the chooser, kept to six bits a channel")

    for key, palette, what in (("u", other_palette, "Undo of the colour"), ("u", start_palette, "Undo of the open"),
                               ("r", other_palette, "Redo of the open"), ("r", edited_palette, "Redo of the colour")):
        session.menu(OOPS_MENU, key)
        session.wait_for_grid(palette, what)

    # Save: the dialog offers the last path (its folder open, its name in
    # the field); a folder typed over it opens there, and a bare name gets
    # the .ppl extension.
    session.menu(PALETTE_MENU, "s")
    offered = session.probe(TITLE)
    if offered != "name: " + os.path.basename(other):
        fail("the Save dialog offers %r, not the file last opened" % offered)
    session.xdotool("key", "Home", "shift+End")
    session.type_name(windows_path(save_folder))
    session.probe(TITLE, "empty-name")
    print("ok: the typed folder opened in the Save dialog")
    session.type_name("saved")
    saved = os.path.join(save_folder, "saved.ppl")
    deadline = time.monotonic() + LIMIT
    while not os.path.exists(saved) and time.monotonic() < deadline:
        time.sleep(0.2)
    if not os.path.exists(saved):
        fail("nothing was saved as %s" % saved)
    if open(saved, "rb").read() != bytes(edited_bytes):
        fail("%s does not hold the palette shown" % saved)
    print("ok: the saved .ppl holds the palette shown, byte for byte")

    session.close()


def main():
    if len(sys.argv) != 7:
        fail(__doc__)
    runner, program, closer, probe, start_file, output = sys.argv[1:]
    output = os.path.abspath(output)
    shutil.rmtree(output, ignore_errors=True)
    # Folder names with a space, as Windows users have them.
    other_folder = os.path.join(output, "Other Palettes")
    save_folder = os.path.join(output, "Saved Palettes")
    for folder in (other_folder, save_folder):
        os.makedirs(folder)
    start = os.path.join(output, "start.ppl")
    shutil.copyfile(start_file, start)
    other = os.path.join(other_folder, "other.ppl")
    with open(other, "wb") as f:
        f.write(other_palette_bytes())

    server, display = start_display()
    session = Session(runner, program, closer, probe, display)
    try:
        run(session, start, other_folder, other, save_folder)
    finally:
        if session.last_image is not None:
            with open(os.path.join(output, "last-screenshot.ppm"), "wb") as f:
                f.write(session.last_image[0])
        if session.editor is not None and session.editor.poll() is None:
            session.stop_wine()
        server.terminate()
        server.wait()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
