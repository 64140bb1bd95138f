// The help page: every menu, mouse action and hot key on one black page.
#include <cstring>
#include <string>

#include "art.h"
#include "help_font.h"

namespace draw {
namespace {

// Colours of the page's 16-entry table.
constexpr std::uint8_t kTitle = 14;    // cyan
constexpr std::uint8_t kName = 3;      // olive: menu and popup names
constexpr std::uint8_t kText = 8;      // silver: running text
constexpr std::uint8_t kAction = 15;   // white: mouse actions
constexpr std::uint8_t kKey = 11;      // yellow: hot keys
constexpr std::uint8_t kLast = 13;     // magenta: the way out

// A character advances 7 pixels at scale 1 and 14 pixels at scale 2.
constexpr int kCell = 7;       // character pitch
constexpr int kLine = 15;      // line pitch
// The double-size title and its rule take 31 pixels before the first row.
constexpr int kTitleLine = 31; // a title and the space under it

const Glyph* FindGlyph(char ch) {
    // This is a linear search that returns the first glyph with that character.
    for (const Glyph& g : kHelpFont)
        if (g.ch == ch) return &g;
    return nullptr;
}

class Page {
public:
    explicit Page(Canvas& c) : c_(c) {}

    // Text at (x, y), y being the top of the capitals; `scale` doubles pixels.
    int Text(int x, int y, const char* s, std::uint8_t colour, int scale = 1) {
        // Every character advances x, even one that has no glyph, so columns stay aligned.
        for (; *s; ++s, x += kCell * scale) {
            const Glyph* g = FindGlyph(*s);
            if (!g) continue;  // blanks and anything undrawn
            for (int r = 0; r < kGlyphHeight; ++r)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (g->rows[r][col] == '#') c_.FillRect(x + col * scale, y + r * scale, scale, scale, colour);
        }
        // The return value is x after the last character, including its trailing pitch.
        return x;
    }
    // This assumes every character advances the same cell width, as Text does. It is what sizes
    // the title rule.
    int Width(const char* s, int scale = 1) const { return int(std::strlen(s)) * kCell * scale; }

    // A short arrow ending just before `x`, on the middle of the small letters.
    void ArrowTo(int x, int y, std::uint8_t colour) {
        // The shaft runs from x - 20 to x - 6, five pixels below y. The four pixels set below form
        // a head at its right end.
        const int end = x - 6, start = end - 14, mid = y + 5;
        c_.HLine(start, end, mid, colour);
        c_.Set(end - 1, mid - 1, colour);
        c_.Set(end - 1, mid + 1, colour);
        c_.Set(end - 2, mid - 2, colour);
        c_.Set(end - 2, mid + 2, colour);
    }

    // A title in double size with a short rule under it.
    void Title(int x, int y, const char* s) {
        Text(x, y, s, kTitle, 2);
        // The rule sits 21 pixels under the title's top and stops 3 pixels short of the last cell.
        // For "MENUS", that is 5 × 14 = 70 wide, running from 28 to 95.
        c_.HLine(x, x + Width(s, 2) - 3, y + 21, kTitle);
    }

private:
    Canvas& c_;
};

struct Row {
    const char* a;     // menu, mouse action or key
    const char* b;     // item or popup
    const char* c;     // sub-item
    const char* text;
};

}  // namespace

Canvas DrawHelpPage() {
    // The page is 816 × 651 on index 0. Rows step 15 pixels from y = 12, so the last hotkey row
    // starts at 541 + 5 × 15 = 616.
    Canvas c(816, 651, 0);
    Page page(c);
    const int left = 28;   // titles
    const int col1 = 48;   // first column of a section

    int y = 12;
    // MENUS: menu, item (and sub-item), text.
    page.Title(left, y, "MENUS");
    y += kTitleLine;
    {
        // Column positions are measured in character cells from the first column.
        const int itemX = col1 + 10 * kCell;
        const int subX = itemX + 14 * kCell;
        const int textX = subX + 16 * kCell;
        struct MenuRow {
            const char* menu;
            const char* item;
            const char* sub;
            const char* text;
        };
        static const MenuRow kRows[] = {
            {"Palette", "Open", nullptr, "Load a palette from a .ppl file, a KE2 Screen-Shot or 8 bit .bmp"},
            {nullptr, "Save", nullptr, "Save the current palette to a .ppl file."},
            {nullptr, "Default", nullptr, "Load the default palette."},
            {nullptr, "Exit", nullptr, "Exit the application."},
            {"Oops", "Undo", nullptr, "Undo last palette modification."},
            {nullptr, "Redo", nullptr, "Revert last undo."},
            {nullptr, "Clear", nullptr, "Clear the undo/redo lists."},
            {"View", "Peons", nullptr, "( cute peon stuff xD)"},
            {nullptr, "Background", "Default view", "grass, trees, water, peons etc."},
            {nullptr, nullptr, "Human Sample", "A static image with some human units."},
            {nullptr, nullptr, "Load Sample", "Load a static image from an 8 bit .bmp"},
            {nullptr, nullptr, "Save View", "Save the current view to a .bmp file."},
            {"Help", "Dismiss Help", nullptr, "Stop showing this Page (or ESC)."},
            {nullptr, "About", nullptr, "Blah blah blah."},
        };
        for (const MenuRow& r : kRows) {
            // This compares pointers, so only the very first row skips the 6-pixel gap. That gives
            // 3 gaps in total, before Oops, View and Help.
            if (r.menu && r.menu != kRows[0].menu) y += 6;  // a little air between menus
            if (r.menu) page.Text(col1, y, r.menu, kName);
            if (r.item) page.Text(itemX, y, r.item, kName);
            // An arrow leads to a sub-item only when the row also names an item.
            if (r.item && r.sub) page.ArrowTo(subX, y, kText);
            if (r.sub) page.Text(subX, y, r.sub, kName);
            page.ArrowTo(textX, y, kText);
            page.Text(textX, y, r.text, kText);
            y += kLine;
        }
    }

    // Nine extra pixels separate each section from the next.
    y += 9;
    // PALETTE GRID: mouse action, popup, item, text.
    page.Title(left, y, "PALETTE GRID");
    y += kTitleLine;
    {
        const int popupX = col1 + 15 * kCell;
        const int itemX = popupX + 14 * kCell;
        const int textX = itemX + 18 * kCell;
        static const Row kRows[] = {
            {"Left Click", nullptr, nullptr, "Select/Edit Color"},
            {"Right Click", "Popup Menu", "Edit", "In case you meant to left click."},
            {nullptr, nullptr, "Copy Color", "Copies the color for that entry."},
            {nullptr, nullptr, "Paste Color", "Applies the last copied color."},
            {nullptr, nullptr, "Spread Start/", "Define color gradient start entry."},
            {nullptr, nullptr, "Spread to here", "Define limit and apply gradient."},
        };
        for (const Row& r : kRows) {
            if (r.a) page.Text(col1, y, r.a, kAction);
            if (r.b) {
                // The popup name is framed by arrows on both sides, leading on to the item column.
                page.ArrowTo(popupX, y, kText);
                page.Text(popupX, y, r.b, kName);
                page.ArrowTo(itemX, y, kText);
            }
            // Without a sub-item, an empty string draws nothing, but the arrow to the text is
            // still drawn.
            page.Text(itemX, y, r.c ? r.c : "", kName);
            page.ArrowTo(textX, y, kText);
            page.Text(textX, y, r.text, kText);
            y += kLine;
        }
    }

    y += 9;
    page.Title(left, y, "VIEW WINDOW");
    y += kTitleLine;
    {
        const int textX = col1 + 24 * kCell;
        static const Row kRows[] = {
            {"Mouse Wheel", nullptr, nullptr, "Zoom In/Out."},
            {"Left Click", nullptr, nullptr, "Select (show) entry."},
            {"Left Click and Drag", nullptr, nullptr, "Scroll View when Zoomed."},
            {"Right Click", nullptr, nullptr, "Edit Color."},
        };
        for (const Row& r : kRows) {
            page.Text(col1, y, r.a, kAction);
            page.ArrowTo(textX, y, kText);
            page.Text(textX, y, r.text, kText);
            y += kLine;
        }
    }

    y += 9;
    page.Title(left, y, "HOTKEYS:");
    y += kTitleLine;
    {
        static const Row kLeft[] = {
            {"Ctrl-S", nullptr, nullptr, "Save Palette"},
            {"Ctrl-Z", nullptr, nullptr, "Undo"},
            {"Ctrl-Y", nullptr, nullptr, "Redo"},
            {"Ctrl-C", nullptr, nullptr, "Copy Selected Color"},
            {"Ctrl-V", nullptr, nullptr, "Paste to Selected Color"},
            {"Ctrl-F1", nullptr, nullptr, "Show Help"},
        };
        static const Row kRight[] = {
            {"Ctrl-O", nullptr, nullptr, "Orc View"},
            {"Ctrl-H", nullptr, nullptr, "Human View"},
            {"Ctrl-L", nullptr, nullptr, "Last Loaded View"},
            {"Ctrl-P", nullptr, nullptr, "Freeze/Unfreeze Peons"},
            {"Escape", nullptr, nullptr, "Dismiss Help"},
        };
        // Both key columns start at the same y. The right one begins at a fixed x of 440, and rowY
        // is reset before it.
        const int rightX = 440;
        int rowY = y;
        for (const Row& r : kLeft) {
            page.Text(col1, rowY, r.a, kKey);
            page.ArrowTo(col1 + 12 * kCell, rowY, kText);
            page.Text(col1 + 12 * kCell, rowY, r.text, kText);
            rowY += kLine;
        }
        rowY = y;
        for (std::size_t i = 0; i < std::size(kRight); ++i) {
            const Row& r = kRight[i];
            // Only the final right-hand row, the way out, has its text drawn in kLast.
            const bool last = i + 1 == std::size(kRight);
            page.Text(rightX, rowY, r.a, kKey);
            page.ArrowTo(rightX + 12 * kCell, rowY, kText);
            page.Text(rightX + 12 * kCell, rowY, r.text, last ? kLast : kText);
            rowY += kLine;
        }
    }
    return c;
}

}  // namespace draw
