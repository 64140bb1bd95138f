/*
 * Turns each parsed script line into a Command: arguments are checked and converted at once, and
 * what the line does is packed into Step callables that run later. Parse errors throw ScriptError
 * through Arguments::Error with the line number, while problems found when a step runs go through
 * Fail or FailWith with an expected and a found text. Input reaches the program through core and
 * headless::Tick, answers go to the headless dialog queue, and expectations read state through
 * observe, core and headless. A click keeps its point in client coordinates until it runs and
 * shares the converted screen point with the steps after it, so a command's steps must run in the
 * order they were pushed.
 */
#include "platform/headless/scenario/commands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "app/observe.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "platform/headless/scenario/screenshot.h"
#include "platform/headless/scenario/sha256.h"
#include "platform/headless/scenario/state_dump.h"

namespace scenario {

namespace {

// ------------------------------------------------------ argument parsing

class Arguments {
public:
    // Keeps a reference to the line, so an Arguments must not outlive it; the steps built from it
    // capture copies of what they need, never the Arguments, and so do not depend on the line
    // staying alive.
    explicit Arguments(const ScriptLine& line) : line_(line) {}

    const std::string& Name() const { return line_.words[0]; }
    // Word 0 is the command name, so Count excludes it; line.words must not be empty, since
    // words.size() - 1 would wrap.
    std::size_t Count() const { return line_.words.size() - 1; }
    // Word(0) is the first argument; at() throws std::out_of_range rather than ScriptError past
    // the end, so callers check Count first, through RequireCount or an explicit test.
    const std::string& Word(std::size_t index) const { return line_.words.at(index + 1); }

    // Throws, so code after a failed check never runs; the line number comes from the ScriptLine,
    // which lets every parse error point at its source line.
    [[noreturn]] void Error(const std::string& message) const { throw ScriptError(line_.line, message); }

    void RequireCount(std::size_t minimum, std::size_t maximum, const char* usage) const {
        if (Count() < minimum || Count() > maximum) {
            Error(std::string("usage: ") + usage);
        }
    }

    // Accepts an optional leading '+', which std::from_chars alone rejects, and otherwise only a
    // whole decimal number: "+7" gives 7, while "7x", "" and "+" fail as not a number. Both bounds
    // are inclusive, and a word too large for long also fails, as from_chars then reports an
    // error.
    long Integer(std::size_t index, long minimum, long maximum, const char* what) const {
        const std::string& word = Word(index);
        const char* first = word.data();
        const char* last = word.data() + word.size();
        if (first != last && *first == '+') {
            ++first;
        }
        long value = 0;
        auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last || first == last) {
            Error(std::string(what) + " must be a number, not '" + word + "'");
        }
        if (value < minimum || value > maximum) {
            Error(std::string(what) + " must be from " + std::to_string(minimum) + " to " +
                  std::to_string(maximum) + ", not " + word);
        }
        return value;
    }

    // "RRGGBB" (the low 24 bits) or "XXRRGGBB" (all 32), with or without "0x".
    struct Color {
        DWORD value;
        // Six digits give 0x00FFFFFF, so comparisons ignore the top byte of a found value; eight
        // digits compare all 32 bits.
        DWORD mask;
    };
    Color ColorValue(std::size_t index) const {
        std::string digits = Word(index);
        // Stripped because from_chars in base 16 does not accept the prefix: "0xFF8000" becomes
        // "FF8000", value 0xFF8000 with mask 0x00FFFFFF.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            digits = digits.substr(2);
        }
        DWORD value = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        // The length is checked after parsing, and end must reach the last character, so "FF80G0"
        // fails; parsing into an unsigned DWORD also rejects a sign.
        if ((digits.size() != 6 && digits.size() != 8) || error != std::errc() ||
            end != digits.data() + digits.size()) {
            Error("a colour is six hexadecimal digits RRGGBB, not '" + Word(index) + "'");
        }
        return {value, digits.size() == 6 ? 0x00FFFFFFu : 0xFFFFFFFFu};
    }

    // The words from `index` on, joined by single blanks.
    std::string Rest(std::size_t index, std::size_t end = std::string::npos) const {
        // Words index to min(Count(), end) - 1 are joined; end is exclusive, and PrepareAnswer
        // passes a smaller one to leave a trailing "after N" out.
        std::string joined;
        for (std::size_t i = index; i < std::min(Count(), end); ++i) {
            joined += (i == index ? "" : " ") + Word(i);
        }
        return joined;
    }

    // Only 0 or 1, also written +0 or +1, pass Integer's range check.
    bool Flag(std::size_t index) const { return Integer(index, 0, 1, "the value") != 0; }

private:
    const ScriptLine& line_;
};

// Prints eight uppercase hex digits when all 32 bits are compared and six otherwise, so expected
// and found texts line up: value 0x12345678 with mask 0x00FFFFFF prints "345678". Twelve bytes
// hold the eight digits and the terminator.
std::string HexColor(DWORD value, DWORD mask) {
    char digits[12];
    if (mask == 0xFFFFFFFFu) {
        std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(value));
    } else {
        std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(value & mask));
    }
    return digits;
}

// Wraps text in double quotes for messages, escaping quote, backslash, newline, carriage return
// and tab; other bytes pass unchanged, so a"b is shown as "a\"b".
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}


// Either flag counts as grayed, so an item that is only MF_DISABLED is reported and refused as
// grayed too.
bool IsGrayed(const core::MenuItem& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0; }

// The names expect item accepts; each is handed as text to observe::Menu when the expectation
// runs.
const char* const kMenuNames[] = {"bar", "palette", "oops", "view", "peons", "background", "help", "popup"};

bool IsMenuName(const std::string& name) {
    for (const char* known : kMenuNames) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

// ----------------------------------------------------------- the window

HWND MainWindow() {
    // Looked up afresh whenever a step runs, since the window is created after the script is read;
    // with none, Fail reports that none was created.
    HWND window = core::MainWindow();
    if (!window) {
        Fail("the editor's main window", "none was created");
    }
    return window;
}

// Uses the Win32 ClientToScreen call with the main window's place at the moment of the call;
// ScreenToClientPoint is the inverse, used to compare a popup's position in client terms.
POINT ClientToScreenPoint(POINT client) {
    POINT screen = client;
    ::ClientToScreen(MainWindow(), &screen);
    return screen;
}

POINT ScreenToClientPoint(POINT screen) {
    POINT client = screen;
    ::ScreenToClient(MainWindow(), &client);
    return client;
}

// ----------------------------------------------------------------- keys

// a..z, f1..f12, esc; with `modifiers`, also ctrl, lctrl and rctrl.
std::optional<int> VirtualKey(const std::string& name, bool modifiers) {
    // A single letter maps to its uppercase ASCII code, which Win32 uses as the virtual key for A
    // to Z: "q" gives 'Q'.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return name[0] - 'a' + 'A';
    }
    if (name == "esc" || name == "escape") {
        return VK_ESCAPE;
    }
    // f followed by a whole number from 1 to 12: "f10" gives VK_F1 + 9, while "f", "f0", "f13" and
    // "fx" fall through and end as nullopt unless a modifier name matches.
    if (name.size() >= 2 && name[0] == 'f') {
        int number = 0;
        auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
        if (error == std::errc() && end == name.data() + name.size() && number >= 1 && number <= 12) {
            return VK_F1 + number - 1;
        }
    }
    // Modifier names are separate keys only for keydown and keyup; key takes control as a ctrl+
    // prefix instead. Plain ctrl means the left key.
    if (modifiers) {
        if (name == "ctrl" || name == "lctrl") {
            return VK_LCONTROL;
        }
        if (name == "rctrl") {
            return VK_RCONTROL;
        }
    }
    return std::nullopt;
}

// --------------------------------------------------------------- driving

Step PostButton(std::shared_ptr<POINT> screen, UINT message) {
    // Moves the cursor before posting so core's cursor matches the message point; the point is
    // read through the shared pointer, so ResolveClientPoint must already have filled it.
    return [screen, message] {
        core::SetCursorPos(*screen);
        core::PostMouseButton(MainWindow(), message, *screen);
        return true;
    };
}

// Client coordinates become screen coordinates when the command runs: the
// window may have moved since the script was read.
Step ResolveClientPoint(std::shared_ptr<POINT> screen, POINT client) {
    // Writes into the POINT shared with the button or move steps pushed after it, and posts
    // nothing itself.
    return [screen, client] {
        *screen = ClientToScreenPoint(client);
        return false;
    };
}

// Coordinates fit a signed 16-bit value. The resolving step is pushed first and each later step
// reads its result, so this order must stay; make_shared value-initializes the point to 0,0.
// lclick pushes down then up, rclick the right-button pair, ldown and lup one message each, move a
// cursor move.
void PrepareClick(const Arguments& args, Command& command) {
    args.RequireCount(2, 2, (args.Name() + " X Y").c_str());
    POINT client{static_cast<LONG>(args.Integer(0, -32768, 32767, "X")),
                 static_cast<LONG>(args.Integer(1, -32768, 32767, "Y"))};
    auto screen = std::make_shared<POINT>();
    command.steps.push_back(ResolveClientPoint(screen, client));
    const std::string& name = args.Name();
    if (name == "lclick" || name == "ldown") {
        command.steps.push_back(PostButton(screen, WM_LBUTTONDOWN));
    }
    if (name == "lclick" || name == "lup") {
        command.steps.push_back(PostButton(screen, WM_LBUTTONUP));
    }
    if (name == "rclick") {
        command.steps.push_back(PostButton(screen, WM_RBUTTONDOWN));
        command.steps.push_back(PostButton(screen, WM_RBUTTONUP));
    }
    if (name == "move") {
        command.steps.push_back([screen] {
            core::SetCursorPos(*screen);
            core::PostMouseMove(MainWindow(), *screen);
            return true;
        });
    }
}

// Takes an optional ctrl+, lctrl+ or rctrl+ prefix and one key: "ctrl+s" becomes VK_LCONTROL down,
// 'S' down, a tick, then in a later step 'S' up and VK_LCONTROL up, released in reverse order of
// the presses.
void PrepareKey(const Arguments& args, Command& command) {
    args.RequireCount(1, 1, "key [ctrl+]NAME");
    std::string name = args.Word(0);
    std::optional<int> control;
    // Prefixes match only at the start of the word, so "lctrl+a" is not taken by "ctrl+"; ctrl+
    // and lctrl+ both mean the left control key.
    for (const char* prefix : {"ctrl+", "lctrl+", "rctrl+"}) {
        std::string p = prefix;
        if (name.compare(0, p.size(), p) == 0) {
            control = p == "rctrl+" ? VK_RCONTROL : VK_LCONTROL;
            name = name.substr(p.size());
            break;
        }
    }
    // Modifier names are refused as the main key here, so "ctrl+ctrl" is an unknown key.
    std::optional<int> key = VirtualKey(name, false);
    if (!key) {
        args.Error("unknown key '" + name + "' (a..z, f1..f12, esc)");
    }
    int code = *key;
    // The key is still down when the tick reads it: Escape acts only while
    // held, and a real key press lasts longer than a tick anyway.
    command.steps.push_back([control, code] {
        if (control) {
            core::KeyEvent(*control, true);
        }
        core::KeyEvent(code, true);
        headless::Tick();
        return true;
    });
    // Returns false: releasing only changes key state and adds no tick.
    command.steps.push_back([control, code] {
        core::KeyEvent(code, false);
        if (control) {
            core::KeyEvent(*control, false);
        }
        return false;
    });
}

// Walks the menu bar by labels and returns the final item's command.
UINT FindMenuCommand(const std::vector<std::string>& labels) {
    // Runs when the step runs, so the menu is read as the program has it then, grayed items
    // included. Labels match item text after WithoutMnemonics exactly, case included; among
    // duplicates the first wins. For "File/Open" the bar item File must be a submenu and Open
    // inside it a command, whose id is returned.
    const core::WindowInfo* info = core::GetWindowInfo(MainWindow());
    HMENU menu = info ? info->menuBar : nullptr;
    std::string path;
    for (std::size_t depth = 0; depth < labels.size(); ++depth) {
        const std::vector<core::MenuItem>* items = menu ? core::GetMenuItems(menu) : nullptr;
        std::string where = path.empty() ? "the menu bar" : "menu " + Quoted(path);
        if (!items) {
            Fail("a menu at " + where, "none");
        }
        const core::MenuItem* found = nullptr;
        std::string available;
        // Every non-empty label of this level is collected during the search, so a failure can
        // list what the menu offered; items whose label is empty are left out of that list.
        for (const core::MenuItem& item : *items) {
            std::string label = headless::WithoutMnemonics(item.text);
            if (label == labels[depth] && !found) {
                found = &item;
            }
            if (!label.empty()) {
                available += (available.empty() ? "" : ", ") + Quoted(label);
            }
        }
        if (!found) {
            Fail("an item " + Quoted(labels[depth]) + " in " + where, "only " + available);
        }
        path += (path.empty() ? "" : "/") + labels[depth];
        // Graying is checked before the kind of item, so a grayed submenu on the way is reported
        // as grayed.
        if (IsGrayed(*found)) {
            Fail("the menu item " + Quoted(path) + " enabled", "it grayed");
        }
        bool last = depth + 1 == labels.size();
        if (last && (found->flags & MF_POPUP)) {
            Fail("a command at " + Quoted(path), "a submenu");
        }
        if (!last && !(found->flags & MF_POPUP)) {
            Fail("a submenu at " + Quoted(path), "a command");
        }
        if (last) {
            return static_cast<UINT>(found->id);
        }
        menu = found->submenu;
    }
    // Reached only with an empty label list, which PrepareChoose rules out by requiring two
    // labels.
    return 0;
}

void PrepareChoose(const Arguments& args, Command& command) {
    if (args.Count() < 1) {
        args.Error("usage: choose MENU/ITEM[/ITEM]");
    }
    // Labels hold blanks ("Load Sample"): the rest of the line is the path.
    std::string path = args.Rest(0);
    // Splitting on every '/' means a label cannot hold a slash; "choose File/Load Sample" arrives
    // as words File/Load and Sample, is rejoined as File/Load Sample and split into File and Load
    // Sample.
    std::vector<std::string> labels;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        labels.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    if (labels.size() < 2) {
        args.Error("choose needs a menu and an item: choose MENU/ITEM");
    }
    // A leading, trailing or doubled slash yields an empty label and is refused at parse time.
    for (const std::string& label : labels) {
        if (label.empty()) {
            args.Error("an empty label in '" + path + "'");
        }
    }
    // The labels are copied into the step; the command id is looked up and posted only when the
    // step runs.
    command.steps.push_back([labels] {
        core::PostCommand(MainWindow(), FindMenuCommand(labels));
        return true;
    });
}

// --------------------------------------------------------------- answers

void PrepareAnswer(const Arguments& args, Command& command) {
    // Values are checked and the Answer is built now; only queuing waits for the step.
    const char* usage =
        "answer open|save PATH|cancel, answer color R G B|cancel, answer message yes|no|cancel|ok, "
        "answer popup LABEL|cancel; each may end with 'after N'";
    if (args.Count() < 2) {
        args.Error(std::string("usage: ") + usage);
    }
    std::size_t count = args.Count();
    headless::Answer answer;
    // An "after N" suffix is recognized only with at least four words, then cut from count so the
    // checks below see just the kind and its values: "answer open a.pal after 3" sets
    // ticksWhileOpen to 3 and leaves count 2.
    if (count >= 4 && args.Word(count - 2) == "after") {
        answer.ticksWhileOpen = static_cast<int>(args.Integer(count - 1, 0, 1000000, "the number of ticks"));
        count -= 2;
    }
    const std::string& kind = args.Word(0);
    // count is the kind plus its values, so requireValues(1) wants exactly one word after the
    // kind.
    auto requireValues = [&](std::size_t values) {
        if (count != values + 1) {
            args.Error(std::string("usage: ") + usage);
        }
    };
    // Read from the first value whatever the kind; a message answered cancel is not a cancelled
    // Answer but button IDCANCEL from the map below.
    bool cancel = args.Word(1) == "cancel";
    if (kind == "open" || kind == "save") {
        requireValues(1);
        answer.kind = kind == "open" ? headless::DialogKind::Open : headless::DialogKind::Save;
        answer.cancel = cancel;
        if (!cancel) {
            if (args.Word(1).empty()) {
                args.Error("an empty path");
            }
            // Resolved at parse time with ResolvePath; an answer of cancel leaves path empty.
            answer.path = ResolvePath(args.Word(1));
        }
    } else if (kind == "color" || kind == "colour") {
        answer.kind = headless::DialogKind::Color;
        answer.cancel = cancel;
        if (cancel) {
            requireValues(1);
        } else {
            requireValues(3);
            answer.red = static_cast<BYTE>(args.Integer(1, 0, 255, "red"));
            answer.green = static_cast<BYTE>(args.Integer(2, 0, 255, "green"));
            answer.blue = static_cast<BYTE>(args.Integer(3, 0, 255, "blue"));
        }
    } else if (kind == "message") {
        requireValues(1);
        answer.kind = headless::DialogKind::Message;
        static const std::map<std::string, int> buttons = {
            {"yes", IDYES}, {"no", IDNO}, {"cancel", IDCANCEL}, {"ok", IDOK}};
        auto button = buttons.find(args.Word(1));
        if (button == buttons.end()) {
            args.Error("a message box is answered with yes, no, cancel or ok, not '" + args.Word(1) + "'");
        }
        answer.button = button->second;
    } else if (kind == "popup") {
        // A label may hold blanks without quotes: answer popup Edit Color.
        answer.kind = headless::DialogKind::Popup;
        // Every word up to count is the label, so "answer popup Edit Color" gives "Edit Color";
        // only the single word cancel cancels, and label then holds "cancel" as well.
        answer.label = args.Rest(1, count);
        answer.cancel = count == 2 && cancel;
    } else {
        args.Error("unknown kind of dialog '" + kind + "' (open, save, color, message, popup)");
    }
    // sourceLine is filled when the step runs, from CurrentLine, and the copy captured here is
    // what gets queued.
    command.steps.push_back([answer]() mutable {
        answer.sourceLine = CurrentLine();
        headless::QueueAnswer(answer);
        return false;
    });
}

// ----------------------------------------------------------- expectations

std::string Number(long value) { return std::to_string(value); }

// Reports a failed expectation as the text that was expected and the text that was found.
void Check(bool held, const std::string& expected, const std::string& found) {
    if (!held) {
        Fail(expected, found);
    }
}

// Reads the whole file in binary mode; nullopt means it could not be opened, which keeps a missing
// file apart from an empty one, read as an empty string.
std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// All arguments are parsed and range-checked here, so a malformed expect stops at parse time; the
// returned step only reads state, compares and returns false.
Step PrepareExpect(const Arguments& args) {
    if (args.Count() < 1) {
        args.Error("usage: expect WHAT ...");
    }
    const std::string what = args.Word(0);

    if (what == "palette" || what == "scene-color") {
        args.RequireCount(3, 3, ("expect " + what + " I RRGGBB").c_str());
        int index = static_cast<int>(args.Integer(1, 0, 255, "the entry"));
        auto color = args.ColorValue(2);
        bool palette = what == "palette";
        // Masking found with the colour's mask lets six digits ignore the top byte: expected
        // FF0000 matches found 0x01FF0000, while 01FF0000 needs the top byte too.
        return [=] {
            DWORD found = palette ? observe::PaletteEntry(index) : observe::SceneColor(index);
            std::string subject = what + " " + Number(index) + " ";
            Check((found & color.mask) == color.value, subject + HexColor(color.value, color.mask),
                  HexColor(found, color.mask));
            return false;
        };
    }
    if (what == "pixel") {
        args.RequireCount(4, 4, "expect pixel X Y RRGGBB");
        int x = static_cast<int>(args.Integer(1, 0, 1 << 20, "X"));
        int y = static_cast<int>(args.Integer(2, 0, 1 << 20, "Y"));
        auto color = args.ColorValue(3);
        return [=] {
            std::string subject = "pixel " + Number(x) + " " + Number(y) + " " + HexColor(color.value, color.mask);
            const core::Framebuffer* framebuffer = core::GetFramebuffer(MainWindow());
            // The parse-time range only bounds X and Y; the real limit is the client area size
            // when the step runs.
            if (!framebuffer || x >= framebuffer->width || y >= framebuffer->height) {
                Fail(subject, framebuffer ? "a client area of " + Number(framebuffer->width) + " by " +
                                                Number(framebuffer->height)
                                          : "no client area");
            }
            // Pixels are stored row by row: x 10, y 2 in a client area 100 wide reads index 2 *
            // 100 + 10 = 210; the size_t cast keeps the product out of int arithmetic.
            DWORD found = framebuffer->pixels[static_cast<std::size_t>(y) * framebuffer->width + x];
            Check((found & color.mask) == color.value, subject, HexColor(found, color.mask));
            return false;
        };
    }
    if (what == "item") {
        args.RequireCount(4, 6, "expect item MENU POS \"TEXT\" [enabled|grayed] [checked|unchecked]");
        std::string menuName = args.Word(1);
        if (!IsMenuName(menuName)) {
            args.Error("unknown menu '" + menuName + "' (bar, palette, oops, view, peons, background, help, popup)");
        }
        int position = static_cast<int>(args.Integer(2, 0, 1000, "the position"));
        std::string text = args.Word(3);
        std::optional<bool> grayed;
        std::optional<bool> checked;
        // The optional states may come in either order, each at most once; a repeat or an unknown
        // word is a parse error.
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
        return [=] {
            std::string expected = "item " + menuName + " " + Number(position) + " " + Quoted(text);
            if (grayed) {
                expected += *grayed ? " grayed" : " enabled";
            }
            if (checked) {
                expected += *checked ? " checked" : " unchecked";
            }
            HMENU menu = observe::Menu(menuName.c_str());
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
            std::string found = Quoted(item.text) + (itemGrayed ? " grayed" : " enabled") +
                                (itemChecked ? " checked" : " unchecked");
            // Text is compared exactly as stored, '&' included, unlike choose, which strips
            // mnemonics; states left out of the script are not compared.
            Check(item.text == text && (!grayed || *grayed == itemGrayed) && (!checked || *checked == itemChecked),
                  expected, found);
            return false;
        };
    }
    if (what == "selected") {
        args.RequireCount(2, 2, "expect selected N");
        int entry = static_cast<int>(args.Integer(1, -1, 255, "the entry"));
        return [=] {
            int found = observe::SelectedEntry();
            Check(found == entry, "selected " + Number(entry), Number(found));
            return false;
        };
    }
    if (what == "modified" || what == "help" || what == "peons" || what == "visible") {
        args.RequireCount(2, 2, ("expect " + what + " 0|1").c_str());
        bool value = args.Flag(1);
        return [=] {
            bool found = false;
            if (what == "modified") {
                found = observe::PaletteModified();
            } else if (what == "help") {
                found = observe::HelpMode();
            } else if (what == "peons") {
                found = observe::PeonsShown();
            } else {
                const core::WindowInfo* info = core::GetWindowInfo(MainWindow());
                // A missing window record reads as not visible.
                found = info && info->visible;
            }
            Check(found == value, what + " " + Number(value), Number(found));
            return false;
        };
    }
    if (what == "undo") {
        args.RequireCount(3, 3, "expect undo U R");
        int undo = static_cast<int>(args.Integer(1, 0, 1 << 30, "the undo count"));
        int redo = static_cast<int>(args.Integer(2, 0, 1 << 30, "the redo count"));
        return [=] {
            int foundUndo = observe::UndoCount();
            int foundRedo = observe::RedoCount();
            Check(foundUndo == undo && foundRedo == redo, "undo " + Number(undo) + " " + Number(redo),
                  Number(foundUndo) + " " + Number(foundRedo));
            return false;
        };
    }
    if (what == "zoom") {
        args.RequireCount(2, 2, "expect zoom Z");
        int zoom = static_cast<int>(args.Integer(1, 0, 31, "the zoom level"));
        return [=] {
            int found = observe::ZoomShift();
            Check(found == zoom, "zoom " + Number(zoom), Number(found));
            return false;
        };
    }
    if (what == "pan" || what == "marker-position" || what == "popup-at") {
        args.RequireCount(3, 3, ("expect " + what + " X Y").c_str());
        long x = args.Integer(1, -(1L << 30), 1L << 30, "X");
        long y = args.Integer(2, -(1L << 30), 1L << 30, "Y");
        return [=] {
            std::string expected = what + " " + Number(x) + " " + Number(y);
            POINT found{};
            if (what == "pan") {
                found = POINT{observe::PanX(), observe::PanY()};
            } else if (what == "marker-position") {
                found = observe::MarkerPosition();
            } else {
                std::optional<POINT> popup = headless::LastPopupPosition();
                if (!popup) {
                    Fail(expected, "no popup menu");
                }
                // popup-at is compared in client coordinates, like click points, by converting the
                // recorded screen position with the window's current place.
                found = ScreenToClientPoint(*popup);
            }
            Check(found.x == x && found.y == y, expected, Number(found.x) + " " + Number(found.y));
            return false;
        };
    }
    if (what == "marker") {
        args.RequireCount(2, 2, "expect marker N");
        long countdown = args.Integer(1, 0, 0xFFFFFFFFL, "the countdown");
        return [=] {
            unsigned found = observe::MarkerCountdown();
            Check(found == countdown, "marker " + Number(countdown), Number(found));
            return false;
        };
    }
    if (what == "frames") {
        args.RequireCount(9, 9, "expect frames F0 F1 F2 F3 F4 F5 F6 F7");
        std::vector<int> frames;
        // Exactly eight frames, each 0 to 7; all eight are compared and all eight found values are
        // shown on a mismatch.
        for (std::size_t i = 1; i <= 8; ++i) {
            frames.push_back(static_cast<int>(args.Integer(i, 0, 7, "a frame")));
        }
        return [=] {
            std::string expected = "frames";
            std::string found;
            bool held = true;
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
    if (what == "window") {
        args.RequireCount(5, 5, "expect window X Y W H");
        std::vector<long> v;
        for (std::size_t i = 1; i <= 4; ++i) {
            v.push_back(args.Integer(i, -(1L << 30), 1L << 30, "a window coordinate"));
        }
        return [=] {
            const core::WindowInfo* info = core::GetWindowInfo(MainWindow());
            if (!info) {
                Fail("a main window", "none");
            }
            const RECT& r = info->rect;
            // Compared as left, top, width, height: a rect from 10,20 to 650,500 reads 10 20 640
            // 480.
            std::vector<long> found = {r.left, r.top, r.right - r.left, r.bottom - r.top};
            auto text = [](const std::vector<long>& values) {
                return Number(values[0]) + " " + Number(values[1]) + " " + Number(values[2]) + " " + Number(values[3]);
            };
            Check(found == v, "window " + text(v), text(found));
            return false;
        };
    }
    if (what == "message") {
        // message none fails whenever LastMessage holds a box, and shows that box's caption and
        // text.
        if (args.Count() == 2 && args.Word(1) == "none") {
            return [] {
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
            Check(message->caption == caption && message->text == text, expected,
                  Quoted(message->caption) + " " + Quoted(message->text));
            return false;
        };
    }
    if (what == "file") {
        args.RequireCount(3, 4, "expect file PATH SIZE [SHA256] (or expect file PATH missing)");
        // The file is read at the resolved path, while messages show the path as written in the
        // script.
        std::string path = ResolvePath(args.Word(1));
        std::string shown = args.Word(1);
        // "missing" in place of a size passes only when the file cannot be opened.
        if (args.Count() == 3 && args.Word(2) == "missing") {
            return [=] {
                if (auto bytes = ReadFileBytes(path)) {
                    Fail("no file " + shown, "a file of " + Number(static_cast<long>(bytes->size())) + " bytes");
                }
                return false;
            };
        }
        long size = args.Integer(2, 0, 1L << 40, "the size");
        std::optional<std::string> digest;
        if (args.Count() == 4) {
            digest = args.Word(3);
            // Lowercased before it is validated, so hex digits in either case are accepted, and
            // the lowercase text is what gets compared.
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
            // The size is checked before the digest, so a file of the wrong size is reported on
            // its size first.
            Check(static_cast<long>(bytes->size()) == size, expected,
                  Number(static_cast<long>(bytes->size())) + " bytes");
            if (digest) {
                std::string found = Sha256Hex(bytes->data(), bytes->size());
                Check(found == *digest, "file " + shown + " with SHA-256 " + *digest, found);
            }
            return false;
        };
    }
    if (what == "exited") {
        args.RequireCount(2, 2, "expect exited CODE");
        long code = args.Integer(1, 0, 0xFFFFFFFFL, "the exit code");
        return [=] {
            // A program still running is reported as such before any code is compared.
            if (!headless::Exited()) {
                Fail("exited " + Number(code), "the program still running");
            }
            Check(headless::ExitCode() == code, "exited " + Number(code),
                  "exited " + Number(static_cast<long>(headless::ExitCode())));
            return false;
        };
    }
    if (what == "running") {
        args.RequireCount(1, 1, "expect running");
        return [] {
            if (headless::Exited()) {
                Fail("running", "exited " + Number(static_cast<long>(headless::ExitCode())));
            }
            return false;
        };
    }
    if (what == "dialog-file") {
        args.RequireCount(2, 2, "expect dialog-file \"NAME\"");
        std::string name = args.Word(1);
        return [=] {
            auto dialog = headless::LastFileDialog();
            if (!dialog) {
                Fail("dialog-file " + Quoted(name), "no file dialog");
            }
            // Compares exactly with the name that was in lpstrFile when the last file dialog
            // opened.
            Check(dialog->initialFile == name, "dialog-file " + Quoted(name), Quoted(dialog->initialFile));
            return false;
        };
    }
    if (what == "dialog-color") {
        args.RequireCount(2, 2, "expect dialog-color RRGGBB");
        auto color = args.ColorValue(1);
        return [=] {
            std::string expected = "dialog-color " + HexColor(color.value, color.mask);
            auto start = headless::LastColorDialogStart();
            if (!start) {
                Fail(expected, "no colour chooser started from a colour");
            }
            // Reorders the COLORREF's bytes into RRGGBB: red 0x12, green 0x34, blue 0x56 give
            // 0x123456. Only the low 24 bits of the expected value count, since found has no top
            // byte.
            DWORD found = (DWORD{GetRValue(*start)} << 16) | (DWORD{GetGValue(*start)} << 8) | GetBValue(*start);
            Check((found & color.mask) == (color.value & 0xFFFFFF), expected, HexColor(found, 0xFFFFFF));
            return false;
        };
    }
    // Error throws, so no step is returned for an unknown expectation.
    args.Error("unknown expectation '" + what + "'");
}

}  // namespace

// Phase is set only for desktop, start, answer, expect, dump and screenshot; other commands keep
// Command's default. Steps return true when they post a mouse, wheel, command, resize or close
// message or call Tick, and false when they only set key state, resolve a point, queue an answer,
// write a file or check.
Command PrepareCommand(const ScriptLine& line) {
    Arguments args(line);
    Command command;
    command.line = line.line;
    // words[0] is read unchecked, so every ScriptLine must hold at least the command name.
    command.name = line.words[0];
    const std::string& name = command.name;

    // Runs before the program starts, with each side from 1 to 65536.
    if (name == "desktop") {
        args.RequireCount(2, 2, "desktop W H");
        int width = static_cast<int>(args.Integer(0, 1, 1 << 16, "the width"));
        int height = static_cast<int>(args.Integer(1, 1, 1 << 16, "the height"));
        command.phase = Phase::BeforeStart;
        command.steps.push_back([width, height] {
            core::SetDesktopSize(width, height);
            return false;
        });
    } else if (name == "start") {
        command.phase = Phase::Start;
        // Every word after start is kept unchecked as a program argument, and no step is added.
        command.startArguments.assign(line.words.begin() + 1, line.words.end());
    } else if (name == "tick") {
        args.RequireCount(0, 1, "tick [N]");
        // One step per tick, so tick 3 pushes three steps, each moving the clock by
        // kTickMilliseconds; one line may build up to ten million steps.
        long ticks = args.Count() ? args.Integer(0, 0, 10000000, "the number of ticks") : 1;
        for (long i = 0; i < ticks; ++i) {
            command.steps.push_back([] {
                headless::Tick();
                return true;
            });
        }
    } else if (name == "lclick" || name == "ldown" || name == "lup" || name == "move" || name == "rclick") {
        PrepareClick(args, command);
    } else if (name == "wheel") {
        args.RequireCount(1, 1, "wheel +1|-1");
        long notches = args.Integer(0, -1, 1, "the wheel notches");
        if (notches == 0) {
            args.Error("wheel takes +1 or -1");
        }
        command.steps.push_back([notches] {
            // One notch is plus or minus WHEEL_DELTA, posted at core's cursor position as it is
            // when the step runs.
            core::PostMouseWheel(MainWindow(), static_cast<int>(notches) * WHEEL_DELTA, core::CursorPos());
            return true;
        });
    } else if (name == "key") {
        PrepareKey(args, command);
    } else if (name == "keydown" || name == "keyup") {
        args.RequireCount(1, 1, (name + " NAME").c_str());
        // Modifier names are allowed here, and the step only changes key state with no tick, so a
        // keydown stays held until a matching keyup.
        std::optional<int> key = VirtualKey(args.Word(0), true);
        if (!key) {
            args.Error("unknown key '" + args.Word(0) + "' (a..z, f1..f12, esc, ctrl, lctrl, rctrl)");
        }
        bool down = name == "keydown";
        int code = *key;
        command.steps.push_back([code, down] {
            core::KeyEvent(code, down);
            return false;
        });
    } else if (name == "choose") {
        PrepareChoose(args, command);
    } else if (name == "command") {
        args.RequireCount(1, 1, "command N");
        // The number is posted as given with no menu lookup, so a grayed or absent menu item does
        // not stop it.
        UINT number = static_cast<UINT>(args.Integer(0, 0, 0xFFFFFFFFL, "the command"));
        command.steps.push_back([number] {
            core::PostCommand(MainWindow(), number);
            return true;
        });
    } else if (name == "resize") {
        args.RequireCount(2, 2, "resize W H");
        int width = static_cast<int>(args.Integer(0, 1, 32767, "W"));
        int height = static_cast<int>(args.Integer(1, 1, 32767, "H"));
        command.steps.push_back([width, height] {
            // Sizes from 1 to 32767 reach core as a resize made by the user, on the window found
            // when the step runs.
            core::WindowResizedByUser(MainWindow(), width, height);
            return true;
        });
    } else if (name == "close") {
        args.RequireCount(0, 0, "close");
        command.steps.push_back([] {
            core::PostClose(MainWindow());
            return true;
        });
    } else if (name == "answer") {
        command.phase = Phase::Anytime;
        PrepareAnswer(args, command);
    } else if (name == "expect") {
        command.phase = Phase::Observe;
        command.steps.push_back(PrepareExpect(args));
    } else if (name == "dump" || name == "screenshot") {
        args.RequireCount(1, 1, (name + " PATH").c_str());
        command.phase = Phase::Observe;
        // Resolved at parse time; the file is opened only when the step runs.
        std::string path = ResolvePath(args.Word(0));
        bool dump = name == "dump";
        command.steps.push_back([path, dump] {
            bool written = false;
            if (dump) {
                std::string json = StateDumpJson();
                std::FILE* file = std::fopen(path.c_str(), "wb");
                if (file) {
                    // written holds only if every byte was written and fclose succeeded, so an
                    // error reported at close also counts as a failure.
                    written = std::fwrite(json.data(), 1, json.size(), file) == json.size();
                    written = std::fclose(file) == 0 && written;
                }
            } else {
                const core::Framebuffer* framebuffer = core::GetFramebuffer(MainWindow());
                if (!framebuffer) {
                    Fail("a client area to save", "none");
                }
                written = WriteScreenshot(*framebuffer, path);
            }
            if (!written) {
                // An unopened file, a short write, a failed close or a failed screenshot all end
                // here with the resolved path.
                FailWith("cannot write " + path);
            }
            return false;
        });
    } else {
        args.Error("unknown command '" + name + "'");
    }
    return command;
}

}  // namespace scenario
