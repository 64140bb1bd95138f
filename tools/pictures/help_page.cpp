// The help page: every menu, mouse action and hot key on one black page.
#include <cstring>
#include <iterator>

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

// The page is shown shrunk to about 85% on small screens and enlarged up to
// twice on large ones: the face is bold (help_font.h), and letters keep 2
// blank columns between them (1 beside the wide M, N, W, m and w).
constexpr int kCell = kGlyphWidth + 1;  // character pitch
constexpr int kLine = 16;               // line pitch
constexpr int kTitleLine = 34;          // a double-size title, its rule and the space under it
constexpr int kArrowRoom = 24;          // from the end of a column's widest text to the next column

// Where a character's glyph sits in the face; strip is null for blanks and
// anything the face does not draw.
struct GlyphRef {
    const GlyphStrip* strip = nullptr;
    int left = 0;  // first column of the glyph within the strip's rows
};

GlyphRef FindGlyph(char ch) {
    for (const GlyphStrip& s : kHelpFont)
        if (const char* at = ch ? std::strchr(s.chars, ch) : nullptr)
            return {&s, int(at - s.chars) * (kGlyphWidth + 1)};
    return {};
}

class Page {
public:
    explicit Page(Canvas& c) : c_(c) {}

    // Text at (x, y), y being the top of the capitals; `scale` repeats pixels.
    void Text(int x, int y, const char* s, std::uint8_t colour, int scale = 1) {
        for (; *s; ++s, x += kCell * scale) {
            const GlyphRef g = FindGlyph(*s);
            if (!g.strip) continue;
            for (int r = 0; r < kGlyphHeight; ++r)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (g.strip->rows[r][g.left + col] == '#')
                        c_.FillRect(x + col * scale, y + r * scale, scale, scale, colour);
        }
    }
    static int Width(const char* s, int scale = 1) { return int(std::strlen(s)) * kCell * scale; }

    // The column after one that starts at `x` and holds `widest`, with room for an arrow between.
    static int NextColumn(int x, const char* widest) { return x + Width(widest) + kArrowRoom; }

    // A short arrow ending 6 pixels before `x`, level with the middle of the
    // small letters; its shaft and head are 2 pixels thick like the letters.
    void ArrowTo(int x, int y, std::uint8_t colour) {
        static const char* const kArrow[] = {
            ".........##...",  //
            "..........##..",  //
            "...........##.",  //
            "##############",  //
            "##############",  //
            "...........##.",  //
            "..........##..",  //
            ".........##...",  //
        };
        const int left = x - 6 - 14, top = y + 3;
        for (int r = 0; r < 8; ++r)
            for (int col = 0; col < 14; ++col)
                if (kArrow[r][col] == '#') c_.Set(left + col, top + r, colour);
    }

    // A title in double size with a 2-pixel rule under it.
    void Title(int x, int y, const char* s) {
        Text(x, y, s, kTitle, 2);
        c_.FillRect(x, y + 27, Width(s, 2) - 5, 2, kTitle);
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

constexpr int kTitleX = 10;      // titles
constexpr int kCol1 = 20;        // first column of a section
constexpr int kSectionGap = 5;

// Each section draws its rows from y and returns the y below them.

// MENUS: menu, item, text. The Background item's sub-items stand in the text
// column with their own text after them: the page is too narrow for a fourth
// column beside the longest text.
int DrawMenuSection(Page& page, int y) {
    const int col1 = kCol1;
    const int itemX = col1 + Page::Width("Palette ");
    const int textX = Page::NextColumn(itemX, "Dismiss Help");
    const int subTextX = Page::NextColumn(textX, "Default view");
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
        if (r.menu && r.menu != kRows[0].menu) y += 3;  // a little air between menus
        if (r.menu) page.Text(col1, y, r.menu, kName);
        if (r.item) {
            page.Text(itemX, y, r.item, kName);
            page.ArrowTo(textX, y, kText);
        }
        if (r.sub) {
            page.Text(textX, y, r.sub, kName);
            page.ArrowTo(subTextX, y, kText);
            page.Text(subTextX, y, r.text, kText);
        } else {
            page.Text(textX, y, r.text, kText);
        }
        y += kLine;
    }
    return y;
}

// PALETTE GRID: mouse action, popup, item, text.
int DrawGridSection(Page& page, int y) {
    const int col1 = kCol1;
    const int popupX = Page::NextColumn(col1, "Right Click");
    const int itemX = Page::NextColumn(popupX, "Popup Menu");
    const int textX = Page::NextColumn(itemX, "Spread to here");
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
            page.ArrowTo(popupX, y, kText);
            page.Text(popupX, y, r.b, kName);
            page.ArrowTo(itemX, y, kText);
        }
        if (r.c) page.Text(itemX, y, r.c, kName);
        page.ArrowTo(textX, y, kText);
        page.Text(textX, y, r.text, kText);
        y += kLine;
    }
    return y;
}

int DrawViewSection(Page& page, int y) {
    const int col1 = kCol1;
    const int textX = Page::NextColumn(col1, "Left Click and Drag");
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
    return y;
}

void DrawHotkeySection(Page& page, int y) {
    const int col1 = kCol1;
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
    const int rightX = 440;
    int rowY = y;
    for (const Row& r : kLeft) {
        const int textX = Page::NextColumn(col1, "Ctrl-F1");
        page.Text(col1, rowY, r.a, kKey);
        page.ArrowTo(textX, rowY, kText);
        page.Text(textX, rowY, r.text, kText);
        rowY += kLine;
    }
    rowY = y;
    for (std::size_t i = 0; i < std::size(kRight); ++i) {
        const Row& r = kRight[i];
        const bool last = i + 1 == std::size(kRight);
        const int textX = Page::NextColumn(rightX, "Ctrl-F1");
        page.Text(rightX, rowY, r.a, kKey);
        page.ArrowTo(textX, rowY, kText);
        page.Text(textX, rowY, r.text, last ? kLast : kText);
        rowY += kLine;
    }
}

}  // namespace

Canvas DrawHelpPage() {
    Canvas c(816, 651, 0);
    Page page(c);
    int y = 6;
    page.Title(kTitleX, y, "MENUS");
    y = DrawMenuSection(page, y + kTitleLine) + kSectionGap;
    page.Title(kTitleX, y, "PALETTE GRID");
    y = DrawGridSection(page, y + kTitleLine) + kSectionGap;
    page.Title(kTitleX, y, "VIEW WINDOW");
    y = DrawViewSection(page, y + kTitleLine) + kSectionGap;
    page.Title(kTitleX, y, "HOTKEYS:");
    DrawHotkeySection(page, y + kTitleLine);
    return c;
}

}  // namespace draw
