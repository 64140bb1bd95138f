// `expect WHAT ...`: one handler for each kind of observation, chosen by
// WHAT from a table. A handler checks its arguments when the script is read
// and returns the step that compares when the line is reached.
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "app/observe.h"
#include "platform/headless/headless.h"
#include "tools/scenario/handlers.h"
#include "tools/scenario/sha256.h"

namespace scenario {

namespace {

// Fail ends the run, so the first Check that does not hold stops the whole step.
void Check(bool held, const std::string& expected, const std::string& found) {
    if (!held) {
        Fail(expected, found);
    }
}

// Returns nullopt when the file cannot be opened, which keeps a missing file apart from an empty
// one (an empty string). The "missing" form and a size of 0 rely on that difference.
std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The usage text repeats the WHAT word, because one handler serves several words.
std::string Usage(const Arguments& args, const char* rest) { return "expect " + args.Word(0) + rest; }

// ------------------------------------------------------------- colours

Step ExpectTableColor(const Arguments& args) {
    // Word(0) is "palette" or "scene-color", Word(1) the entry index and Word(2) the colour.
    args.RequireCount(3, 3, Usage(args, " I RRGGBB"));
    int index = static_cast<int>(args.Integer(1, 0, 255, "the entry"));
    Arguments::Color color = args.ColorValue(2);
    std::string subject = args.Word(0) + " " + Number(index) + " ";
    // The reader is chosen when the script is read; any word other than "palette" reads
    // observe::SceneColor.
    DWORD (*entry)(int) = args.Word(0) == "palette" ? observe::PaletteEntry : observe::SceneColor;
    return [=] {
        DWORD found = entry(index);
        // The found value is printed with the script's mask, so for a six-digit expectation its
        // top byte is never shown.
        Check(color.Matches(found), subject + HexColor(color.value, color.mask), HexColor(found, color.mask));
        return false;
    };
}

Step ExpectPixel(const Arguments& args) {
    args.RequireCount(4, 4, "expect pixel X Y RRGGBB");
    // Only loose bounds are set here. The real client size is checked when the step runs, since a
    // resize may come in between.
    int x = static_cast<int>(args.Integer(1, 0, 1 << 20, "X"));
    int y = static_cast<int>(args.Integer(2, 0, 1 << 20, "Y"));
    Arguments::Color color = args.ColorValue(3);
    return [=] {
        std::string subject = "pixel " + Number(x) + " " + Number(y) + " " + HexColor(color.value, color.mask);
        const core::Framebuffer* framebuffer = core::GetFramebuffer(MainWindow());
        if (!framebuffer) {
            Fail(subject, "no client area");
        }
        // X and Y were checked as non-negative, so only the upper edges need testing.
        if (x >= framebuffer->width || y >= framebuffer->height) {
            Fail(subject, "a client area of " + Number(framebuffer->width) + " by " + Number(framebuffer->height));
        }
        // Pixels are stored row after row: with width 100, x 3 and y 2 give index 203. Widening to
        // size_t keeps the product from overflowing int.
        DWORD found = framebuffer->pixels[static_cast<std::size_t>(y) * framebuffer->width + x];
        Check(color.Matches(found), subject, HexColor(found, color.mask));
        return false;
    };
}

// The colour chooser's starting COLORREF (0x00BBGGRR) is compared in the
// script's order, 0xRRGGBB, with its high byte on top.
Step ExpectDialogColor(const Arguments& args) {
    args.RequireCount(2, 2, "expect dialog-color RRGGBB");
    Arguments::Color color = args.ColorValue(1);
    return [=] {
        std::string expected = "dialog-color " + HexColor(color.value, color.mask);
        auto start = headless::LastColorDialogStart();
        if (!start) {
            Fail(expected, "no colour chooser started from a colour");
        }
        // The red and blue bytes are swapped and the high byte is kept: COLORREF 0x00336699 (R
        // 0x99, G 0x66, B 0x33) becomes 0x00996633.
        DWORD found = (*start & 0xFF000000u) | (DWORD{GetRValue(*start)} << 16) |
                      (DWORD{GetGValue(*start)} << 8) | GetBValue(*start);
        Check(color.Matches(found), expected, HexColor(found, color.mask));
        return false;
    };
}

// ---------------------------------------------------------------- menus

const char* const kMenuNames[] = {"bar", "palette", "oops", "view", "peons", "background", "sample", "help", "popup"};

// A linear scan of kMenuNames. The error message below lists the same names, so the two must
// change together.
bool IsMenuName(const std::string& name) {
    for (const char* known : kMenuNames) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

Step ExpectItem(const Arguments& args) {
    args.RequireCount(4, 6, "expect item MENU POS \"TEXT\" [enabled|grayed] [checked|unchecked]");
    std::string menuName = args.Word(1);
    if (!IsMenuName(menuName)) {
        args.Error("unknown menu '" + menuName + "' (bar, palette, oops, view, peons, background, sample, help, popup)");
    }
    // The position is zero-based and capped at 1000 here; the menu's real length is checked when
    // the step runs.
    int position = static_cast<int>(args.Integer(2, 0, 1000, "the position"));
    std::string text = args.Word(3);
    std::optional<bool> grayed;
    std::optional<bool> checked;
    // Each of the two state groups may appear at most once. "grayed enabled" is refused because
    // the second word finds `grayed` already set.
    for (std::size_t i = 4; i < args.Count(); ++i) {
        const std::string& state = args.Word(i);
        if ((state == "enabled" || state == "grayed") && !grayed) {
            grayed = state == "grayed";
        } else if ((state == "checked" || state == "unchecked") && !checked) {
            checked = state == "checked";
        } else {
            args.Error("an item state is enabled or grayed, then checked or unchecked, not '" + state + "'");
        }
    }
    // Built once while the script is read; a state the script omitted is also left out of the
    // expected text.
    std::string expected = "item " + menuName + " " + Number(position) + " " + Quoted(text) +
                           (grayed ? (*grayed ? " grayed" : " enabled") : "") +
                           (checked ? (*checked ? " checked" : " unchecked") : "");
    return [=] {
        HMENU menu = observe::Menu(menuName.c_str());
        // A null menu and a null item list both give the "no menu" failure.
        const std::vector<core::MenuItem>* items = menu ? core::GetMenuItems(menu) : nullptr;
        if (!items) {
            Fail(expected, "no menu " + menuName);
        }
        if (position >= static_cast<int>(items->size())) {
            Fail(expected, "a menu of " + Number(static_cast<long>(items->size())) + " items");
        }
        const core::MenuItem& item = (*items)[position];
        bool itemGrayed = IsGrayed(item);
        bool itemChecked = (item.flags & MF_CHECKED) != 0;
        // The found text always shows both states, even when the script named neither.
        std::string found = Quoted(item.text) + (itemGrayed ? " grayed" : " enabled") +
                            (itemChecked ? " checked" : " unchecked");
        // A state the script left out matches either value.
        Check(item.text == text && (!grayed || *grayed == itemGrayed) && (!checked || *checked == itemChecked),
              expected, found);
        return false;
    };
}

// --------------------------------------------------- numbers and flags

bool WindowVisible() {
    // Gives false when no window information exists; MainWindow itself fails the run when there is
    // no window.
    const core::WindowInfo* info = core::GetWindowInfo(MainWindow());
    return info && info->visible;
}

Step ExpectFlag(const Arguments& args) {
    static const std::map<std::string, bool (*)()> flags = {
        {"modified", observe::PaletteModified},
        {"help", observe::HelpMode},
        {"peons", observe::PeonsShown},
        {"visible", WindowVisible},
    };
    // The same usage text serves all four words.
    args.RequireCount(2, 2, Usage(args, " 0|1"));
    bool value = args.Flag(1);
    std::string what = args.Word(0);
    // Every key of `flags` is routed here by kExpectations, so this at() lookup finds its entry
    // for every word that reaches it.
    bool (*read)() = flags.at(what);
    return [=] {
        bool found = read();
        // Number(bool) prints 0 or 1, in the same form as the script's value.
        Check(found == value, what + " " + Number(value), Number(found));
        return false;
    };
}

// One number that must equal the script's: selected, zoom, marker, open-drops.
Step ExpectNumber(const Arguments& args) {
    // Each reading gives the range the script's value must lie in, the name used in range errors,
    // and the function read at run time.
    struct Reading {
        long minimum, maximum;
        const char* name;
        long (*read)();
    };
    static const std::map<std::string, Reading> readings = {
        {"selected", {-1, 255, "the entry", [] { return long{observe::SelectedEntry()}; }}},
        {"zoom", {0, 31, "the zoom level", [] { return long{observe::ZoomShift()}; }}},
        {"marker", {0, 0xFFFFFFFFL, "the countdown", [] { return static_cast<long>(observe::MarkerCountdown()); }}},
        {"open-drops", {0, 1 << 30, "drops not released", [] { return static_cast<long>(core::OpenDrops()); }}},
    };
    // The entry is chosen by WHAT before the count check, so its bounds apply to the script's
    // number: "selected" accepts -1 to 255.
    const Reading& reading = readings.at(args.Word(0));
    args.RequireCount(2, 2, Usage(args, " N"));
    long value = args.Integer(1, reading.minimum, reading.maximum, reading.name);
    std::string what = args.Word(0);
    return [=] {
        long found = reading.read();
        Check(found == value, what + " " + Number(value), Number(found));
        return false;
    };
}

Step ExpectUndo(const Arguments& args) {
    args.RequireCount(3, 3, "expect undo U R");
    // Both counts must lie in 0..2^30.
    int undo = static_cast<int>(args.Integer(1, 0, 1 << 30, "the undo count"));
    int redo = static_cast<int>(args.Integer(2, 0, 1 << 30, "the redo count"));
    return [=] {
        int foundUndo = observe::UndoCount();
        int foundRedo = observe::RedoCount();
        // Both counts are compared together, and a failure prints both found values.
        Check(foundUndo == undo && foundRedo == redo, "undo " + Number(undo) + " " + Number(redo),
              Number(foundUndo) + " " + Number(foundRedo));
        return false;
    };
}

Step ExpectFrames(const Arguments& args) {
    // WHAT plus eight frame numbers, each from 0 to 7.
    args.RequireCount(9, 9, "expect frames F0 F1 F2 F3 F4 F5 F6 F7");
    std::vector<int> frames;
    for (std::size_t i = 1; i <= 8; ++i) {
        frames.push_back(static_cast<int>(args.Integer(i, 0, 7, "a frame")));
    }
    return [=] {
        std::string expected = "frames";
        std::string found;
        bool held = true;
        // All eight peons are read even after a mismatch, so the found text always lists eight
        // frames.
        for (int i = 0; i < 8; ++i) {
            int frame = observe::PeonFrame(i);
            held = held && frame == frames[i];
            expected += " " + Number(frames[i]);
            found += (i ? " " : "") + Number(frame);
        }
        Check(held, expected, found);
        return false;
    };
}

// --------------------------------------------------------------- places

std::optional<POINT> PanPoint() { return POINT{observe::PanX(), observe::PanY()}; }
std::optional<POINT> MarkerPoint() { return observe::MarkerPosition(); }
std::optional<POINT> PopupPoint() {
    std::optional<POINT> popup = headless::LastPopupPosition();
    // The recorded popup position is in screen coordinates; ScreenToClient converts it in place to
    // the main window's client coordinates.
    if (popup) {
        ::ScreenToClient(MainWindow(), &*popup);
    }
    return popup;
}

// A point in client coordinates: pan, marker-position, popup-at.
Step ExpectPoint(const Arguments& args) {
    // PanPoint always returns a value; only the other two readers can give nullopt.
    static const std::map<std::string, std::optional<POINT> (*)()> points = {
        {"pan", PanPoint},
        {"marker-position", MarkerPoint},
        {"popup-at", PopupPoint},
    };
    args.RequireCount(3, 3, Usage(args, " X Y"));
    // Coordinates may be negative, from -2^30 to 2^30.
    long x = args.Integer(1, -(1L << 30), 1L << 30, "X");
    long y = args.Integer(2, -(1L << 30), 1L << 30, "Y");
    std::string expected = args.Word(0) + " " + Number(x) + " " + Number(y);
    std::optional<POINT> (*read)() = points.at(args.Word(0));
    return [=] {
        std::optional<POINT> found = read();
        if (!found) {
            Fail(expected, "no popup menu");
        }
        Check(found->x == x && found->y == y, expected, Number(found->x) + " " + Number(found->y));
        return false;
    };
}

// The script gives the left and top edges and a size. A rect of (10, 20, 650, 500) is compared as
// 10 20 640 480.
Step ExpectWindow(const Arguments& args) {
    args.RequireCount(5, 5, "expect window X Y W H");
    std::vector<long> v;
    for (std::size_t i = 1; i <= 4; ++i) {
        v.push_back(args.Integer(i, -(1L << 30), 1L << 30, "a window coordinate"));
    }
    // A single formatter keeps the expected and found texts in the same form.
    auto text = [](const std::vector<long>& values) {
        return Number(values[0]) + " " + Number(values[1]) + " " + Number(values[2]) + " " + Number(values[3]);
    };
    return [=] {
        const core::WindowInfo* info = core::GetWindowInfo(MainWindow());
        if (!info) {
            Fail("a main window", "none");
        }
        const RECT& r = info->rect;
        std::vector<long> found = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        Check(found == v, "window " + text(v), text(found));
        return false;
    };
}

// -------------------------------------------------- dialogs and process

Step ExpectMessage(const Arguments& args) {
    // The "none" form is checked before the count check because it has two words, while the other
    // form needs three.
    if (args.Count() == 2 && args.Word(1) == "none") {
        return [] {
            // Any message box recorded so far fails this step.
            if (auto message = headless::LastMessage()) {
                Fail("no message box", "message " + Quoted(message->caption) + " " + Quoted(message->text));
            }
            return false;
        };
    }
    args.RequireCount(3, 3, "expect message \"CAPTION\" \"TEXT\" (or expect message none)");
    std::string caption = args.Word(1);
    std::string text = args.Word(2);
    return [=] {
        std::string expected = "message " + Quoted(caption) + " " + Quoted(text);
        auto message = headless::LastMessage();
        if (!message) {
            Fail(expected, "no message box");
        }
        // Caption and text must both match exactly.
        Check(message->caption == caption && message->text == text, expected,
              Quoted(message->caption) + " " + Quoted(message->text));
        return false;
    };
}

Step ExpectDialogFile(const Arguments& args) {
    args.RequireCount(2, 2, "expect dialog-file \"NAME\"");
    std::string name = args.Word(1);
    return [=] {
        // The initial file name is compared exactly, so case matters.
        auto dialog = headless::LastFileDialog();
        if (!dialog) {
            Fail("dialog-file " + Quoted(name), "no file dialog");
        }
        Check(dialog->initialFile == name, "dialog-file " + Quoted(name), Quoted(dialog->initialFile));
        return false;
    };
}

Step ExpectExited(const Arguments& args) {
    args.RequireCount(2, 2, "expect exited CODE");
    // The exit code may range from 0 to 0xFFFFFFFF.
    long code = args.Integer(1, 0, 0xFFFFFFFFL, "the exit code");
    return [=] {
        // A program that is still running fails first, so ExitCode is read only after an exit.
        if (!headless::Exited()) {
            Fail("exited " + Number(code), "the program still running");
        }
        Check(headless::ExitCode() == code, "exited " + Number(code),
              "exited " + Number(static_cast<long>(headless::ExitCode())));
        return false;
    };
}

Step ExpectRunning(const Arguments& args) {
    args.RequireCount(1, 1, "expect running");
    return [] {
        if (headless::Exited()) {
            Fail("running", "exited " + Number(static_cast<long>(headless::ExitCode())));
        }
        return false;
    };
}

// ---------------------------------------------------------------- files

Step ExpectFileMissing(const std::string& path, const std::string& shown) {
    // Any file that can be opened for reading counts as present, even an empty one, and the
    // failure reports its size.
    return [=] {
        if (auto bytes = ReadFileBytes(path)) {
            Fail("no file " + shown, "a file of " + Number(static_cast<long>(bytes->size())) + " bytes");
        }
        return false;
    };
}

Step ExpectFile(const Arguments& args) {
    // The path is resolved once, while `shown` keeps the script's own spelling for messages.
    args.RequireCount(3, 4, "expect file PATH SIZE [SHA256] (or expect file PATH missing)");
    std::string path = ResolvePath(args.Word(1));
    std::string shown = args.Word(1);
    // "missing" is recognised only as the third word of a three-word line; "expect file X missing
    // ABC" goes on to the size and fails as a number.
    if (args.Count() == 3 && args.Word(2) == "missing") {
        return ExpectFileMissing(path, shown);
    }
    long size = args.Integer(2, 0, 1L << 40, "the size");
    std::optional<std::string> digest;
    if (args.Count() == 4) {
        digest = args.Word(3);
        // The digest is lower-cased before the check, so the script may write it in either case.
        for (char& c : *digest) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (digest->size() != 64 || digest->find_first_not_of("0123456789abcdef") != std::string::npos) {
            args.Error("a SHA-256 digest is 64 hexadecimal digits");
        }
    }
    return [=] {
        std::string expected = "file " + shown + " of " + Number(size) + " bytes";
        auto bytes = ReadFileBytes(path);
        if (!bytes) {
            Fail(expected, "no such file");
        }
        // The size is checked first, and Fail ends the step on a mismatch, so the hash is computed
        // only for a file of the right size.
        Check(static_cast<long>(bytes->size()) == size, expected, Number(static_cast<long>(bytes->size())) + " bytes");
        if (digest) {
            std::string found = Sha256Hex(bytes->data(), bytes->size());
            Check(found == *digest, "file " + shown + " with SHA-256 " + *digest, found);
        }
        return false;
    };
}

// Several words share one handler, and that handler reads Word(0) again to tell them apart.
const std::map<std::string, Step (*)(const Arguments&)> kExpectations = {
    {"palette", ExpectTableColor},
    {"scene-color", ExpectTableColor},
    {"pixel", ExpectPixel},
    {"dialog-color", ExpectDialogColor},
    {"item", ExpectItem},
    {"modified", ExpectFlag},
    {"help", ExpectFlag},
    {"peons", ExpectFlag},
    {"visible", ExpectFlag},
    {"selected", ExpectNumber},
    {"zoom", ExpectNumber},
    {"marker", ExpectNumber},
    {"open-drops", ExpectNumber},
    {"undo", ExpectUndo},
    {"frames", ExpectFrames},
    {"pan", ExpectPoint},
    {"marker-position", ExpectPoint},
    {"popup-at", ExpectPoint},
    {"window", ExpectWindow},
    {"message", ExpectMessage},
    {"dialog-file", ExpectDialogFile},
    {"exited", ExpectExited},
    {"running", ExpectRunning},
    {"file", ExpectFile},
};

}  // namespace

void PrepareExpect(const Arguments& args, Command& command) {
    // At least the WHAT word is needed.
    if (args.Count() < 1) {
        args.Error("usage: expect WHAT ...");
    }
    auto expectation = kExpectations.find(args.Word(0));
    if (expectation == kExpectations.end()) {
        args.Error("unknown expectation '" + args.Word(0) + "'");
    }
    // The handler checks its arguments now and returns the one comparing step that this expect
    // adds.
    command.steps.push_back(expectation->second(args));
}

}  // namespace scenario
