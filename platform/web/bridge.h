// The page's JavaScript half (page.js), as the C++ half calls it, and what
// the two halves share. Everything runs on the page's one thread; the
// program gives it back to the browser at the end of each turn
// (k2pal_page_idle) and while it waits inside one (WaitForPage).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"

// Implemented in bridge.cpp as calls into page.js.
extern "C" {
void k2pal_page_start();
// The oldest queued event: its kind (0 when the queue is empty), up to four
// numbers in `fields`, and a text that k2pal_page_event_text hands over.
// `fields` has room for web::kEventFields numbers: after the event's own
// comes the page's clock in milliseconds, wrapping as a tick count does.
int k2pal_page_next_event(int* fields);
char* k2pal_page_event_text();  // malloc'd UTF-8, or null

void k2pal_page_set_timer(int milliseconds);
void k2pal_page_set_unsaved(int unsaved);
// The client area's pixels, RGBA, for the rectangle at (x, y).
void k2pal_page_present(const unsigned char* rgba, int x, int y, int width, int height);
// The window's client size, whether it covers the page, whether it shows.
void k2pal_page_layout(int width, int height, int covering, int visible);
int k2pal_page_menu_bar_height();
int k2pal_page_viewport_width();
int k2pal_page_viewport_height();
void k2pal_page_fade(int milliseconds, int hide);
void k2pal_page_set_menu_bar(const char* json);
// Each opens a dialog or popup that answers with an Answer event.
void k2pal_page_open_popup(const char* json, int clientX, int clientY);
void k2pal_page_message_box(const char* caption, const char* text, int type);
void k2pal_page_color_dialog(int startColor, const int* customColors);
void k2pal_page_file_dialog(int save, const char* title, const char* filtersJson, int filterIndex,
                            const char* initialName);
void k2pal_page_download(const char* path, const char* name);
void k2pal_page_ended(int exitCode);
// The turn the page started is over: the next event starts another.
void k2pal_page_idle();
}

namespace web {

// Kinds of events page.js queues; the numbers are shared with page.js.
enum class EventKind {
    None = 0,
    Tick = 1,       // the timer's period passed
    MouseMove = 2,  // client x, y
    Button = 3,     // message (WM_LBUTTONDOWN ...), client x, y
    Wheel = 4,      // delta, client x, y
    Key = 5,        // virtual key, down
    Command = 6,    // a menu bar item was chosen: its command
    Drop = 7,       // text: the dropped files' paths, one a line
    Answer = 8,     // a dialog or popup closed: numbers and text per dialog
    Viewport = 9,   // the page's size changed: width, height
    Blur = 10,      // the page lost the keyboard
};

constexpr int kEventClock = 4;
constexpr int kEventFields = 5;

struct DialogAnswer {
    int fields[4] = {};
    std::string text;
};

// Waits for the page, then hands every queued event to the core. A dialog's
// answer is kept for TakeAnswer. Menus and downloads waiting to go to the
// page go first.
void WaitForPage();
std::optional<DialogAnswer> TakeAnswer();
// Runs the timer and painting (the core's modal pump) until the open dialog
// or popup answers.
DialogAnswer RunModal();

// Work done just before the program waits: page.js is brought up to date.
void SyncMenuBar();
void SendDownloads();
void QueueDownload(const std::string& path, const std::string& name);

// The main window's client origin in the core's screen coordinates.
POINT ClientOrigin();

// Parks the program until the page has queued an event. Suspends the whole
// call stack under Asyncify, so a modal loop can wait inside the window
// procedure as on the desktop.
void ParkUntilEvent();

// Keeps bridge.cpp's object (and with it page.js's functions) in the link.
void KeepBridge();

// Escapes text for a JSON string literal.
std::string JsonString(const std::string& text);

}  // namespace web
