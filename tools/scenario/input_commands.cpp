// Commands that deliver input or time to the editor, as a user and the
// system would.
#include <charconv>
#include <memory>
#include <optional>
#include <vector>

#include "platform/headless/headless.h"
#include "tools/scenario/handlers.h"

namespace scenario {

namespace {

// Uses the window's position at the time of the call, not when the script was read.
POINT ClientToScreenPoint(POINT client) {
    POINT screen = client;
    ::ClientToScreen(MainWindow(), &screen);
    return screen;
}

// a..z, f1..f12, esc; with `modifiers`, also ctrl, lctrl and rctrl.
std::optional<int> VirtualKey(const std::string& name, bool modifiers) {
    // Letter keys use the uppercase letter's code, so "q" gives 'Q'.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return name[0] - 'a' + 'A';
    }
    if (name == "esc" || name == "escape") {
        return VK_ESCAPE;
    }
    // The rest of the name must be a whole number from 1 to 12: "f5" gives VK_F1 + 4, while "f13",
    // "f5x" and "fx" fall through.
    if (name.size() >= 2 && name[0] == 'f') {
        int number = 0;
        auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
        if (error == std::errc() && end == name.data() + name.size() && number >= 1 && number <= 12) {
            return VK_F1 + number - 1;
        }
    }
    // Modifier names are only accepted when the caller asks for them; "ctrl" means the left
    // control key.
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

// The screen point is filled in by the command's conversion step before this step runs. Moving the
// cursor first keeps the cursor position consistent with the posted message. Returning true lets
// the editor handle the message before the next step.
Step PostButton(std::shared_ptr<POINT> screen, UINT message) {
    return [screen, message] {
        core::SetCursorPos(*screen);
        core::PostMouseButton(MainWindow(), message, *screen);
        return true;
    };
}

// Walks the menu bar by labels and returns the final item's command.
UINT FindMenuCommand(const std::vector<std::string>& labels) {
    const core::WindowInfo* info = core::GetWindowInfo(MainWindow());
    HMENU menu = info ? info->menuBar : nullptr;
    std::string path;
    for (std::size_t depth = 0; depth < labels.size(); ++depth) {
        // A null menu bar or a missing submenu both fail here. Fail ends the run, so a null items
        // is never dereferenced.
        const std::vector<core::MenuItem>* items = menu ? core::GetMenuItems(menu) : nullptr;
        std::string where = path.empty() ? "the menu bar" : "menu " + Quoted(path);
        if (!items) {
            Fail("a menu at " + where, "none");
        }
        const core::MenuItem* found = nullptr;
        std::string available;
        // Labels are compared after headless::WithoutMnemonics, and the first match wins. All
        // non-empty labels are gathered for the failure message.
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
        // Every item along the path must be enabled, submenus included.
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
    // Only reached with an empty label list; PrepareChoose always passes at least two labels.
    return 0;
}

}  // namespace

void PrepareDesktop(const Arguments& args, Command& command) {
    // Sizes from 1 to 65536. The step returns false, so it changes the desktop without giving the
    // editor a turn.
    args.RequireCount(2, 2, "desktop W H");
    int width = static_cast<int>(args.Integer(0, 1, 1 << 16, "the width"));
    int height = static_cast<int>(args.Integer(1, 1, 1 << 16, "the height"));
    command.steps.push_back([width, height] {
        core::SetDesktopSize(width, height);
        return false;
    });
}

void PrepareTick(const Arguments& args, Command& command) {
    args.RequireCount(0, 1, "tick [N]");
    // With no argument this adds one tick; "tick 0" adds no steps at all. Each tick is its own
    // step that returns true, so the editor runs between ticks.
    long ticks = args.Count() ? args.Integer(0, 0, 10000000, "the number of ticks") : 1;
    for (long i = 0; i < ticks; ++i) {
        command.steps.push_back([] {
            headless::Tick();
            return true;
        });
    }
}

void PrepareClick(const Arguments& args, Command& command) {
    // The command name chooses the action: lclick is down then up, ldown and lup are one half
    // each, rclick is right down then up, and move only moves.
    args.RequireCount(2, 2, args.Name() + " X Y");
    POINT client{static_cast<LONG>(args.Integer(0, -32768, 32767, "X")),
                 static_cast<LONG>(args.Integer(1, -32768, 32767, "Y"))};
    // Client coordinates become screen coordinates when the command runs:
    // the window may have moved since the script was read.
    auto screen = std::make_shared<POINT>();
    command.steps.push_back([screen, client] {
        *screen = ClientToScreenPoint(client);
        // Returns false so that the button or move step follows at once with the converted point.
        return false;
    });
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

void PrepareWheel(const Arguments& args, Command& command) {
    args.RequireCount(1, 1, "wheel +1|-1");
    // The range allows -1, 0 and 1, and 0 is then rejected. The wheel event goes to the current
    // cursor position, not to a point given in the script.
    long notches = args.Integer(0, -1, 1, "the wheel notches");
    if (notches == 0) {
        args.Error("wheel takes +1 or -1");
    }
    command.steps.push_back([notches] {
        core::PostMouseWheel(MainWindow(), static_cast<int>(notches) * WHEEL_DELTA, core::CursorPos());
        return true;
    });
}

void PrepareKey(const Arguments& args, Command& command) {
    args.RequireCount(1, 1, "key [ctrl+]NAME");
    std::string name = args.Word(0);
    std::optional<int> control;
    // Only the first matching prefix is removed: "ctrl+s" gives left control with S, and
    // "rctrl+f1" gives right control with F1.
    for (std::string prefix : {"ctrl+", "lctrl+", "rctrl+"}) {
        if (name.compare(0, prefix.size(), prefix) == 0) {
            control = prefix == "rctrl+" ? VK_RCONTROL : VK_LCONTROL;
            name = name.substr(prefix.size());
            break;
        }
    }
    // Modifiers are off here, so a bare "ctrl" is an unknown key for this command.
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
    // The release order is the reverse: key first, then control. Returning false lets the next
    // command start without another tick.
    command.steps.push_back([control, code] {
        core::KeyEvent(code, false);
        if (control) {
            core::KeyEvent(*control, false);
        }
        return false;
    });
}

void PrepareKeyChange(const Arguments& args, Command& command) {
    args.RequireCount(1, 1, args.Name() + " NAME");
    std::optional<int> key = VirtualKey(args.Word(0), true);
    if (!key) {
        args.Error("unknown key '" + args.Word(0) + "' (a..z, f1..f12, esc, ctrl, lctrl, rctrl)");
    }
    // Any name other than "keydown" releases the key.
    bool down = args.Name() == "keydown";
    int code = *key;
    command.steps.push_back([code, down] {
        core::KeyEvent(code, down);
        return false;
    });
}

void PrepareChoose(const Arguments& args, Command& command) {
    if (args.Count() < 1) {
        args.Error("usage: choose MENU/ITEM[/ITEM]");
    }
    // Labels hold blanks ("Load Sample"): the rest of the line is the path.
    std::string path = args.Rest(0);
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
    for (const std::string& label : labels) {
        if (label.empty()) {
            args.Error("an empty label in '" + path + "'");
        }
    }
    // The menu is searched when the step runs, so the enabled states seen are those at that
    // moment.
    command.steps.push_back([labels] {
        core::PostCommand(MainWindow(), FindMenuCommand(labels));
        return true;
    });
}

void PrepareCommandNumber(const Arguments& args, Command& command) {
    args.RequireCount(1, 1, "command N");
    // The number is posted as is, without checking that any menu item has it.
    UINT number = static_cast<UINT>(args.Integer(0, 0, 0xFFFFFFFFL, "the command"));
    command.steps.push_back([number] {
        core::PostCommand(MainWindow(), number);
        return true;
    });
}

void PrepareResize(const Arguments& args, Command& command) {
    args.RequireCount(2, 2, "resize W H");
    // Width and height from 1 to 32767, sent as a resize done by the user.
    int width = static_cast<int>(args.Integer(0, 1, 32767, "W"));
    int height = static_cast<int>(args.Integer(1, 1, 32767, "H"));
    command.steps.push_back([width, height] {
        core::WindowResizedByUser(MainWindow(), width, height);
        return true;
    });
}

void PrepareDrop(const Arguments& args, Command& command) {
    if (args.Count() == 0) {
        args.Error("drop PATH... needs at least one path");
    }
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.Count(); ++i) {
        if (args.Word(i).empty()) {
            args.Error("an empty path");
        }
        // Relative paths are resolved against the script's folder now, at preparation time, not
        // when the step runs.
        paths.push_back(ResolvePath(args.Word(i)));
    }
    command.steps.push_back([paths] {
        // If the window refuses the files, the run fails at this command's line.
        if (!core::DropFiles(MainWindow(), paths)) {
            Fail("the window to take the dropped files", "it refused them");
        }
        return true;
    });
}

void PrepareClose(const Arguments& args, Command& command) {
    args.RequireCount(0, 0, "close");
    command.steps.push_back([] {
        core::PostClose(MainWindow());
        return true;
    });
}

}  // namespace scenario
