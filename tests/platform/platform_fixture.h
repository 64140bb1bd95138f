// A clean core and headless backend for every test, and a window class whose
// procedure records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "platform/win32.h"

class PlatformTest : public ::testing::Test {
public:
    void SetUp() override {
        core::ResetForTesting();
        headless::Reset();
        received.clear();
        handler = nullptr;
        current = this;
    }
    void TearDown() override {
        core::ResetForTesting();
        headless::Reset();
        current = nullptr;
    }

    struct Received {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    // Messages that reach RecordingProc, in order; `handler` may answer one
    // (returning true with its result) before the default processing.
    std::vector<Received> received;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler;

    static LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        current->received.push_back(Received{window, message, wParam, lParam});
        LRESULT result = 0;
        if (current->handler && current->handler(window, message, wParam, lParam, &result)) return result;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    void RegisterRecordingClass(const char* name, UINT style = CS_HREDRAW | CS_VREDRAW) {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = 48;
        windowClass.style = style;
        windowClass.lpfnWndProc = &RecordingProc;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
        windowClass.lpszClassName = name;
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }

    // A window of the editor's size, created and (optionally) shown.
    HWND MakeWindow(const char* className, HMENU menu = nullptr, bool show = true) {
        HWND window = CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, className, "Test", WS_CAPTION, CW_USEDEFAULT,
                                      CW_USEDEFAULT, 807, 587, nullptr, menu, GetModuleHandleA(nullptr), nullptr);
        if (window != nullptr && show) ShowWindow(window, SW_SHOWNORMAL);
        return window;
    }

    std::vector<UINT> MessagesOnly() const {
        std::vector<UINT> out;
        for (const Received& r : received) out.push_back(r.message);
        return out;
    }

    int Count(UINT message) const {
        int n = 0;
        for (const Received& r : received) n += r.message == message;
        return n;
    }

    inline static PlatformTest* current = nullptr;
};
