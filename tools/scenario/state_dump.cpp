/*
 * Builds one JSON object that describes the whole observable state: palette and scene colours,
 * editor fields read through `observe`, the main window, the headless run state and the items of
 * each named menu. `StateDumpJson` appends each value through a `field` helper that always ends
 * with a comma, so the closing `menus` object must come last. Strings go through `JsonQuote`,
 * which copies valid UTF-8 sequences unchanged, checked by `Utf8SequenceLength`, and escapes
 * everything else. Menu items are read through `core`, and a missing menu is written as null.
 */
#include "tools/scenario/state_dump.h"

#include <cstdio>

#include "app/observe.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"

namespace scenario {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i) {
    // Reads bytes as unsigned so that the range tests below work where `char` is signed.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned minimum = 0;
    // Lead bytes C0, C1 and F5 to FF are rejected at once, since they can only start overlong
    // forms or values above 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the string counts as invalid.
    if (i + length > text.size()) {
        return 0;
    }
    // Keeps the payload bits of the lead byte: 0x7F >> 2 gives 0x1F for two bytes, 0x0F for three
    // and 0x07 for four.
    unsigned codePoint = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects overlong forms, such as E0 80 80 decoding to 0 below 0x800, as well as UTF-16
    // surrogates and values past 0x10FFFF.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

std::string Hex6(DWORD color) {
    char digits[8];
    // Only the low 24 bits are printed, so 0x00FF8000 gives "FF8000"; the buffer fits six digits
    // and the terminator.
    std::snprintf(digits, sizeof digits, "%06X", static_cast<unsigned>(color & 0xFFFFFF));
    return digits;
}

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string MenuItemsJson(HMENU menu) {
    // A null handle, or a menu that `core` has no items for, is written as JSON null.
    const std::vector<core::MenuItem>* items = menu ? core::GetMenuItems(menu) : nullptr;
    if (!items) {
        return "null";
    }
    std::string out = "[";
    for (std::size_t i = 0; i < items->size(); ++i) {
        const core::MenuItem& item = (*items)[i];
        out += i ? ", " : "";
        out += "{\"text\": " + JsonQuote(item.text) + ", \"id\": " + std::to_string(item.id) +
               ", \"grayed\": " + Bool(item.flags & (MF_GRAYED | MF_DISABLED)) +
               ", \"checked\": " + Bool(item.flags & MF_CHECKED) + "}";
    }
    return out + "]";
}

}  // namespace

std::string JsonQuote(const std::string& text) {
    std::string out = "\"";
    char escaped[8];
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (std::size_t length = Utf8SequenceLength(text, i)) {
            out.append(text, i, length);
            i += length;
        } else {
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
            ++i;
        }
    }
    return out + "\"";
}

std::string StateDumpJson() {
    std::string out = "{\n";
    // Each field ends with ",\n", which is valid only because the menus block is always appended
    // after the last field.
    auto field = [&](const char* name, const std::string& value) {
        out += std::string("  \"") + name + "\": " + value + ",\n";
    };

    std::string palette = "[";
    std::string scene = "[";
    for (int i = 0; i < 256; ++i) {
        palette += (i ? ", \"" : "\"") + Hex6(observe::PaletteEntry(i)) + "\"";
        scene += (i ? ", \"" : "\"") + Hex6(observe::SceneColor(i)) + "\"";
    }
    field("palette", palette + "]");
    field("sceneColors", scene + "]");
    field("selectedEntry", std::to_string(observe::SelectedEntry()));
    field("paletteModified", Bool(observe::PaletteModified()));
    field("undoCount", std::to_string(observe::UndoCount()));
    field("redoCount", std::to_string(observe::RedoCount()));
    field("zoomShift", std::to_string(observe::ZoomShift()));
    field("panX", std::to_string(observe::PanX()));
    field("panY", std::to_string(observe::PanY()));
    field("markerCountdown", std::to_string(observe::MarkerCountdown()));
    POINT marker = observe::MarkerPosition();
    field("markerPosition", "[" + std::to_string(marker.x) + ", " + std::to_string(marker.y) + "]");
    std::string frames = "[";
    for (int i = 0; i < 8; ++i) {
        frames += (i ? ", " : "") + std::to_string(observe::PeonFrame(i));
    }
    field("peonFrames", frames + "]");
    field("peonsShown", Bool(observe::PeonsShown()));
    field("helpMode", Bool(observe::HelpMode()));
    field("sampleMode", JsonQuote(observe::SampleMode()));
    field("dithering", JsonQuote(observe::Dithering()));
    field("teamColoursKept", Bool(observe::TeamColoursKept()));
    field("teamLayout", JsonQuote(observe::TeamLayout()));
    field("teamShown", std::to_string(observe::TeamShown()));
    field("transparentIndex", std::to_string(observe::TransparentIndex()));

    // With no main window, or no info for it, the window is written as null and reported as not
    // visible.
    const core::WindowInfo* window = core::MainWindow() ? core::GetWindowInfo(core::MainWindow()) : nullptr;
    if (window) {
        const RECT& r = window->rect;
        field("window", "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
                            std::to_string(r.right - r.left) + ", " + std::to_string(r.bottom - r.top) + "]");
        field("windowVisible", Bool(window->visible));
    } else {
        field("window", "null");
        field("windowVisible", "false");
    }
    field("running", Bool(!headless::Exited()));
    // The exit code stays null while the program is still running.
    field("exitCode", headless::Exited() ? std::to_string(headless::ExitCode()) : "null");
    if (auto message = headless::LastMessage()) {
        field("lastMessage", "{\"caption\": " + JsonQuote(message->caption) + ", \"text\": " +
                                 JsonQuote(message->text) + "}");
    } else {
        field("lastMessage", "null");
    }
    field("clock", std::to_string(headless::Now()));

    out += "  \"menus\": {\n";
    static const char* const kMenus[] = {"bar", "palette", "oops", "view", "peons", "background", "sample", "help", "popup"};
    for (const char* name : kMenus) {
        out += std::string("    \"") + name + "\": " + MenuItemsJson(observe::Menu(name)) +
               (std::string(name) == "popup" ? "\n" : ",\n");
    }
    out += "  }\n}\n";
    return out;
}

}  // namespace scenario
