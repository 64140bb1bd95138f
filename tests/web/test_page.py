#!/usr/bin/python3
"""The page in headless Chromium, held to the headless backend's reference.

    test_page.py --page DIR --reference NODE SCRIPT --fixtures DIR

Each test starts its own static server and Chromium on the built page.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

ARGS = None
REFERENCE = None
CLIENT = (795, 535)


def hex_of(rgb):
    return "%02X%02X%02X" % rgb


def sample_path():
    """A true-colour PNG with alpha: read and written through the page's libpng."""
    return os.path.join(os.path.dirname(ARGS.fixtures), "samples", "sprite_rgba.png")


def load_reference():
    with tempfile.TemporaryDirectory() as scratch:
        output = subprocess.run(
            [*ARGS.reference, os.path.join(ARGS.fixtures, "three.gpl"), sample_path(), scratch],
            check=True, capture_output=True, text=True).stdout
    return json.loads(output)


class PageTest(unittest.TestCase):
    def setUp(self):
        self.page = browser.Session(ARGS.page)
        self.addCleanup(self.page.close)
        self.open_page()

    def open_page(self):
        self.page.open()
        self.page.wait_for("document.querySelectorAll('#k2-menubar .k2-bar-item').length >= 4 && "
                           "Module.k2pal.client.width === %d" % CLIENT[0], what="the editor's window")
        self.page.pump(0.3)

    # ------------------------------------------------------------ helpers

    def canvas_point(self, x, y):
        left, top = self.page.canvas_origin()
        return left + x + 0.5, top + y + 0.5

    def pixel(self, shot, x, y):
        """The client pixel (x, y) on a screenshot taken by settle()."""
        left, top = self.origin
        return hex_of(shot.getpixel((int(left) + x, int(top) + y)))

    def click_canvas(self, x, y, button="left"):
        self.page.click(*self.canvas_point(x, y), button=button)

    def element_centre(self, expression):
        box = self.page.wait_for(
            "(() => { const e = %s; if (!e) return null; const b = e.getBoundingClientRect();"
            " return [b.left + b.width / 2, b.top + b.height / 2]; })()" % expression, what=expression)
        return box

    def choose(self, *labels):
        """Opens the menu bar's menus and chooses the item, as a user clicks."""
        bar = self.element_centre("Array.from(document.querySelectorAll('#k2-menubar .k2-bar-item'))"
                                  ".find(b => b.textContent === %s)" % json.dumps(labels[0]))
        self.page.click(*bar)
        for depth, label in enumerate(labels[1:]):
            item = self.element_centre(
                "Array.from(document.querySelectorAll('.k2-menu')).at(%d)?.querySelector && "
                "Array.from(document.querySelectorAll('.k2-menu'))[%d].querySelectorAll('.k2-item').length && "
                "Array.from(Array.from(document.querySelectorAll('.k2-menu'))[%d].querySelectorAll('.k2-item'))"
                ".find(i => i.children[1].textContent === %s)" % (depth, depth, depth, json.dumps(label)))
            self.page.mouse("mouseMoved", *item, button="none")
            if depth == len(labels) - 2:
                self.page.click(*item)
        self.page.pump(0.2)

    def dialog(self, kind):
        return self.page.wait_for("(() => { const d = document.querySelector('dialog.k2-%s[open]');"
                                  " return d ? d.querySelector('.k2-title').textContent : null; })()" % kind,
                                  what="the %s dialog" % kind)

    def press_dialog_button(self, kind, text):
        self.page.click(*self.element_centre(
            "Array.from(document.querySelectorAll('dialog.k2-%s .k2-buttons button'))"
            ".find(b => b.textContent === %s)" % (kind, json.dumps(text))))
        self.page.wait_for("!document.querySelector('dialog.k2-%s')" % kind, what="the dialog to close")

    def swatches(self, shot):
        return [self.pixel(shot, x, y) for x, y, _ in REFERENCE["start"]]

    def settle(self, seconds=0.4):
        self.page.pump(seconds)
        self.origin = self.page.canvas_origin()
        return self.page.screenshot()

    def view_mismatches(self, shot, pixels):
        """The view's pixels on the screenshot that differ from the reference's hex rows."""
        left, top, right, bottom = REFERENCE["view"]
        wrong = []
        for y in range(top, bottom):
            for x in range(left, right):
                at = ((y - top) * (right - left) + (x - left)) * 6
                if self.pixel(shot, x, y) != pixels[at:at + 6]:
                    wrong.append((x, y))
        return wrong

    def assert_view(self, pixels, what, timeout=10):
        """The view comes to show the reference's pixels; a slow machine may take a few frames."""
        deadline = time.monotonic() + timeout
        wrong = self.view_mismatches(self.settle(), pixels)
        while wrong and time.monotonic() < deadline:
            wrong = self.view_mismatches(self.settle(0.2), pixels)
        self.assertEqual(wrong[:10], [], "%s: %d view pixels differ from the reference" % (what, len(wrong)))

    def type_save_name(self, name):
        self.assertEqual(self.dialog("save"), "Kestrane 2 Palette Editor")
        self.page.evaluate("(() => { const i = document.querySelector('dialog.k2-save input[name=file]');"
                           " i.value = %s; i.dispatchEvent(new Event('input')); })()" % json.dumps(name))
        self.press_dialog_button("save", "Save")

    def downloaded(self, name):
        """The bytes of a finished download, as upper-case hexadecimal."""
        target = os.path.join(self.page.downloads, name)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not os.path.exists(target):
            self.page.pump(0.1)
        self.assertTrue(os.path.exists(target), "no download %s; console: %s" % (name, self.page.console[-10:]))
        with open(target, "rb") as f:
            return f.read().hex().upper()

    def set_colour(self, swatch, red, green, blue):
        """A click on the swatch and its colour chosen in the colour dialog."""
        self.click_canvas(swatch[0], swatch[1])
        self.assertEqual(self.dialog("color"), "Select Color")
        self.page.evaluate("""(() => {
            const d = document.querySelector('dialog.k2-color');
            for (const [name, value] of %s) {
                const input = d.querySelector('input[name=' + name + ']');
                input.value = String(value);
                input.dispatchEvent(new Event('input'));
            } })()""" % json.dumps([["red", red], ["green", green], ["blue", blue]]))
        self.press_dialog_button("color", "OK")

    def entry_label(self):
        return self.page.evaluate("Array.from(document.querySelectorAll('#k2-menubar .k2-bar-item')).at(-1).textContent")

    # ------------------------------------------------------------ tests

    def test_first_frame_shows_the_reference_grid_and_preview(self):
        self.choose("View", "Peons", "Front")
        shot = self.settle()
        self.assertEqual(self.swatches(shot), [colour for _, _, colour in REFERENCE["start"]])
        wrong = self.view_mismatches(shot, REFERENCE["viewPixels"])
        self.assertEqual(wrong[:10], [], "%d preview pixels differ from the reference" % len(wrong))
        # The canvas is the client area, at the device's pixel ratio.
        self.assertEqual(self.page.evaluate("[k2-canvas.width, k2-canvas.height]".replace("k2-canvas",
                         "document.getElementById('k2-canvas')")), list(CLIENT))

    def test_a_device_pixel_ratio_of_two_scales_without_smoothing(self):
        self.page = browser.Session(ARGS.page, extra_flags=["--force-device-scale-factor=2"])
        self.addCleanup(self.page.close)
        self.open_page()
        self.choose("View", "Peons", "Front")
        self.assertEqual(self.page.evaluate("(() => { const c = document.getElementById('k2-canvas');"
                                            " return [devicePixelRatio, c.width, c.height]; })()"),
                         [2, 2 * CLIENT[0], 2 * CLIENT[1]])
        # Every client pixel of the preview is a block of two by two device
        # pixels of exactly the reference's colour: no smoothing, no seams.
        left, top, right, bottom = REFERENCE["view"]
        pixels = REFERENCE["viewPixels"]
        deadline = time.monotonic() + 10
        while True:
            shot = self.settle()
            x0, y0 = (int(2 * c) for c in self.origin)
            wrong = [(x, y) for y in range(top, bottom) for x in range(left, right)
                     for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1))
                     if hex_of(shot.getpixel((x0 + 2 * x + dx, y0 + 2 * y + dy)))
                     != pixels[((y - top) * (right - left) + (x - left)) * 6:][:6]]
            if not wrong or time.monotonic() > deadline:
                break
        self.assertEqual(wrong[:10], [], "%d device pixels differ from the reference" % len(wrong))

    def test_swatch_click_through_the_colour_dialog_then_undo(self):
        # A press on the preview picks the entry of that pixel.
        left, top, right, bottom = REFERENCE["view"]
        point = (left + 12, top + 300)
        self.click_canvas(*point)
        self.page.pump(0.3)
        label = self.entry_label()
        self.assertRegex(label, r"^Entry 0x[0-9A-F]{2} \(\d+\)$")
        entry = int(label.split("(")[1].rstrip(")"))
        swatch = REFERENCE["start"][entry]
        before = self.settle(1.5)
        old_colour = self.pixel(before, swatch[0], swatch[1])

        self.set_colour(swatch, 64, 128, 192)
        shot = self.settle()
        self.assertEqual(self.pixel(shot, swatch[0], swatch[1]), "4080C0")
        self.assertEqual(self.pixel(shot, *point), "4080C0")
        self.assertTrue(self.page.evaluate("Module.k2pal.unsaved"), "leaving the page would not ask")

        self.choose("Oops", "Undo (1)")
        shot = self.settle()
        self.assertEqual(self.pixel(shot, swatch[0], swatch[1]), old_colour)
        self.assertEqual(self.pixel(shot, *point), self.pixel(before, *point))

    def popup_choose(self, label):
        items = self.page.wait_for("(() => { const m = document.querySelector('.k2-menu');"
                                   " return m && Array.from(m.querySelectorAll('.k2-item')).map("
                                   "i => [i.children[1].textContent, i.classList.contains('grayed')]); })()",
                                   what="the entry popup")
        self.page.click(*self.element_centre(
            "Array.from(document.querySelectorAll('.k2-menu .k2-item')).find(i => i.children[1].textContent === %s)"
            % json.dumps(label)))
        self.page.wait_for("!document.querySelector('.k2-menu')", what="the popup to close")
        return items

    def test_entry_popup_copies_and_pastes_a_colour(self):
        source, target = REFERENCE["start"][1], REFERENCE["start"][40]  # 1 holds 6-bit channels already
        self.click_canvas(source[0], source[1], button="right")
        items = self.popup_choose("Copy Color")
        self.assertEqual(items, [["Edit Color", False], ["Copy Color", False], ["Paste Color", True],
                                 ["Spread Start", False]])
        self.click_canvas(target[0], target[1], button="right")
        self.assertIn(["Paste Color", False], self.popup_choose("Paste Color"))
        shot = self.settle()
        self.assertEqual(self.pixel(shot, target[0], target[1]), source[2])

    def test_press_and_drag_moves_and_edits_nothing(self):
        before = self.page.canvas_origin()
        x, y = self.canvas_point(*REFERENCE["start"][20][:2])
        self.page.mouse("mouseMoved", x, y, button="none")
        self.page.mouse("mousePressed", x, y, button="left", buttons=1)
        for step in range(1, 6):
            self.page.mouse("mouseMoved", x + 30 * step, y + 20 * step, button="left", buttons=1)
            self.page.pump(0.05)
        self.page.mouse("mouseReleased", x + 150, y + 100, button="left", buttons=0)
        self.page.pump(0.5)
        self.assertEqual(self.page.canvas_origin(), before)
        self.assertFalse(self.page.evaluate("!!document.querySelector('dialog')"))
        # The core's window stays put as well: a click lands where it is aimed.
        swatch = REFERENCE["start"][21]
        self.click_canvas(swatch[0], swatch[1])
        self.assertEqual(self.dialog("color"), "Select Color")
        self.press_dialog_button("color", "Cancel")
        self.assertEqual(self.entry_label(), "Entry 0x15 (21)")

    def test_gpl_opened_through_the_file_input(self):
        self.choose("Palette", "Open")
        self.assertEqual(self.dialog("open"), "Kestrane 2 Palette Editor")
        self.page.set_file_input("dialog.k2-open input[type=file]", os.path.join(ARGS.fixtures, "three.gpl"))
        self.page.wait_for("!document.querySelector('dialog.k2-open .k2-buttons button').disabled")
        self.press_dialog_button("open", "Open")
        shot = self.settle()
        self.assertEqual(self.swatches(shot), [colour for _, _, colour in REFERENCE["gpl"]])

    def test_gpl_dropped_on_the_page(self):
        x, y = self.canvas_point(300, 300)
        data = {"items": [], "files": [os.path.join(ARGS.fixtures, "three.gpl")], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.page.call("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)
        shot = self.settle(1.0)
        self.assertEqual(self.swatches(shot), [colour for _, _, colour in REFERENCE["gpl"]])

    def test_save_downloads_the_reference_ppl(self):
        self.choose("Palette", "Save")
        self.type_save_name("mine")
        # The default extension is added to a name typed without one.
        self.assertEqual(self.downloaded("mine.ppl"), REFERENCE["ppl"])
        # Saved: leaving the page asks nothing.
        self.assertFalse(self.page.evaluate("Module.k2pal.unsaved"))

    def wheel(self, x, y, delta_y):
        self.page.call("Input.dispatchMouseEvent", type="mouseWheel", x=x, y=y, deltaX=0, deltaY=delta_y)

    def test_wheel_over_the_view_zooms_it(self):
        self.assertNotEqual(REFERENCE["zoomedPixels"], REFERENCE["viewPixels"])
        self.choose("View", "Peons", "Front")
        left, top, right, bottom = REFERENCE["view"]
        x, y = self.canvas_point((left + right) // 2, (top + bottom) // 2)
        self.page.mouse("mouseMoved", x, y, button="none")
        # Scrolling up turns the wheel away from the user: one notch in.
        self.wheel(x, y, -100)
        self.assert_view(REFERENCE["zoomedPixels"], "one notch away")
        self.wheel(x, y, 100)
        self.assert_view(REFERENCE["viewPixels"], "one notch back")
        # A fine wheel's steps add up to one notch, and no more.
        self.wheel(x, y, -50)
        self.wheel(x, y, -50)
        self.assert_view(REFERENCE["zoomedPixels"], "two half notches away")

    def load_sample(self):
        self.choose("View", "Background", "Load Sample")
        self.dialog("open")
        self.page.set_file_input("dialog.k2-open input[type=file]", sample_path())
        self.page.wait_for("!document.querySelector('dialog.k2-open .k2-buttons button').disabled")
        self.press_dialog_button("open", "Open")

    def test_sample_through_the_file_input_shown_and_saved(self):
        self.assertNotEqual(REFERENCE["samplePixels"], REFERENCE["viewPixels"])
        self.choose("View", "Peons", "Front")
        self.load_sample()
        self.assert_view(REFERENCE["samplePixels"], "the sample")
        self.choose("View", "Background", "Save View")
        self.type_save_name("view")
        self.assertEqual(self.downloaded("view.bmp"), REFERENCE["viewBmp"])
        self.choose("View", "Background", "Sample Colours", "Save Mapped Picture")
        self.type_save_name("mapped.png")
        self.assertEqual(self.downloaded("mapped.png"), REFERENCE["mappedPng"])

    def navigate_away(self):
        """Leaves the page as a typed address does; the dialog the page raised, or None."""
        self.page.events.clear()
        self.page.send("Page.navigate", url="about:blank")
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            self.page.pump(0.1)
            for event in self.page.events:
                if event["method"] == "Page.javascriptDialogOpening":
                    return event["params"]["type"]
                if event["method"] == "Page.frameNavigated" and event["params"]["frame"].get("url") == "about:blank":
                    return None
        self.fail("the page neither asked nor left")

    def test_leaving_asks_only_with_unsaved_changes(self):
        # A gesture (Chromium asks only after one) that changes nothing.
        swatch = REFERENCE["start"][21]
        self.click_canvas(swatch[0], swatch[1])
        self.dialog("color")
        self.press_dialog_button("color", "Cancel")
        self.assertIsNone(self.navigate_away())

        self.open_page()
        self.set_colour(swatch, 64, 128, 192)
        self.page.pump(0.3)
        self.assertEqual(self.navigate_away(), "beforeunload")
        # Staying keeps the page and its edit.
        self.page.call("Page.handleJavaScriptDialog", accept=False)
        self.page.pump(0.5)
        self.assertEqual(self.pixel(self.settle(), swatch[0], swatch[1]), "4080C0")
        self.assertEqual(self.page.evaluate("location.pathname"), "/index.html")

    def test_help_overlay_covers_the_page_and_escape_leaves_it(self):
        # When each turn of the program starts: the page starts one per event
        # while the program is idle, and none while it waits inside one.
        self.page.evaluate("(() => { window.k2Turns = []; const turn = Module._k2pal_turn;"
                           " const spy = function () { k2Turns.push(performance.now());"
                           " const result = turn.apply(this, arguments); Module._k2pal_turn = spy; return result; };"
                           " Module._k2pal_turn = spy; })()")
        self.choose("Help", "Show Help")
        viewport = self.page.evaluate("[document.documentElement.clientWidth, document.documentElement.clientHeight]")
        self.page.wait_for("document.getElementById('k2-window').classList.contains('covering')")
        self.page.pump(1.0)
        # The two fades (200 ms each) run inside the command's turn, and the
        # timer's ticks meanwhile wait for it, as on the desktop, where a fade
        # dispatches nothing: no turn starts for 400 ms.
        turns = self.page.evaluate("k2Turns")
        gaps = [later - earlier for earlier, later in zip(turns, turns[1:])]
        self.assertGreaterEqual(max(gaps, default=0), 399, "a turn started while the program waited in a fade")
        # As on the desktop: the menu bar at the top, the client area the rest
        # of the page (the window reaches the menu bar's height past its end).
        box = self.page.evaluate("(() => { const b = document.getElementById('k2-canvas').getBoundingClientRect();"
                                 " return [b.left, b.bottom, b.width]; })()")
        self.assertEqual(box, [0, viewport[1] + self.page.evaluate("Module.k2pal.menuBarHeight()"), viewport[0]])
        self.assertEqual(self.page.evaluate("document.getElementById('k2-window').getBoundingClientRect().top"), 0)
        grayed = self.page.evaluate("Array.from(document.querySelectorAll('#k2-menubar .k2-bar-item'))"
                                    ".filter(b => b.disabled).map(b => b.textContent)")
        self.assertEqual(grayed, ["Palette", "Oops", "View"])
        self.page.key("Escape", "Escape", 0x1B)
        self.page.wait_for("!document.getElementById('k2-window').classList.contains('covering') && "
                           "Module.k2pal.client.width === %d" % CLIENT[0], what="help to end")
        self.page.wait_for("getComputedStyle(document.getElementById('k2-window')).opacity === '1'")

    def test_ctrl_shortcuts_reach_the_editor_not_the_browser(self):
        self.page.evaluate("window.k2Prevented = []; window.addEventListener('keydown',"
                           " e => { if (e.ctrlKey) window.k2Prevented.push(e.code + ':' + e.defaultPrevented); })")
        left, top, right, bottom = REFERENCE["view"]
        point = (left + 40, top + 200)
        shot = self.settle()
        default_scene = self.pixel(shot, *point)
        self.page.ctrl_key("KeyH", "h", 0x48)       # the human sample
        shot = self.settle()
        self.assertNotEqual(self.pixel(shot, *point), default_scene)
        self.page.ctrl_key("KeyO", "o", 0x4F)       # the default scene again, no file dialog
        shot = self.settle()
        self.assertEqual(self.pixel(shot, *point), default_scene)
        self.assertFalse(self.page.evaluate("!!document.querySelector('dialog')"))
        # Palette > Save's dialog, Control let go while it is open.
        self.page.call("Input.dispatchKeyEvent", type="rawKeyDown", code="ControlLeft", key="Control",
                       windowsVirtualKeyCode=0x11, modifiers=2)
        self.page.key("KeyS", "s", 0x53, modifiers=2)
        self.assertEqual(self.dialog("save"), "Kestrane 2 Palette Editor")
        self.page.call("Input.dispatchKeyEvent", type="keyUp", code="ControlLeft", key="Control",
                       windowsVirtualKeyCode=0x11, modifiers=0)
        self.press_dialog_button("save", "Cancel")
        # S alone afterwards is no shortcut: Control is known to be up.
        self.page.key("KeyS", "s", 0x53)
        self.page.pump(0.3)
        self.assertFalse(self.page.evaluate("!!document.querySelector('dialog')"))
        self.assertEqual([k for k in self.page.evaluate("window.k2Prevented") if k.startswith("Key")],
                         ["KeyH:true", "KeyO:true", "KeyS:true"])

    def test_exit_ends_the_program_and_offers_a_new_start(self):
        self.choose("Palette", "Exit")
        self.page.wait_for("!document.getElementById('k2-ended').hidden")
        self.assertTrue(self.page.evaluate("document.getElementById('k2-window').hidden"))
        self.assertEqual(self.page.evaluate("document.querySelector('#k2-ended a').textContent"), "Start K2Pal again")


def main():
    global ARGS, REFERENCE
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--reference", nargs=2, required=True, metavar=("NODE", "SCRIPT"))
    parser.add_argument("--fixtures", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.fixtures = os.path.abspath(ARGS.fixtures)
    REFERENCE = load_reference()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
