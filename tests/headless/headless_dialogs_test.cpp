// The headless dialogs fill their records as the real ones do, and a dialog
// the driver did not prepare for stops the run instead of guessing.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/core/backend.h"
#include "tests/platform/platform_fixture.h"

namespace {

// SetUp installs a failure handler that throws this type. Tests can then catch an unprepared
// dialog instead of the process stopping.
struct DialogFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class HeadlessDialogs : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The handler is set again for each test. UnansweredDialogWithoutAFailureHandlerAborts
        // clears it to see the default.
        headless::SetFailureHandler([](const std::string& what) { throw DialogFailure(what); });
    }

    static headless::Answer FileAnswer(headless::DialogKind kind, const std::string& path) {
        headless::Answer answer;
        answer.kind = kind;
        answer.path = path;
        return answer;
    }

    // A record like the editor's: 1024-byte name buffer, 256-byte title.
    OPENFILENAMEA Record(const char* defaultExtension = nullptr) {
        OPENFILENAMEA dialog{};
        dialog.lStructSize = 76;
        // The name and title buffers belong to the fixture, so tests read the results through file
        // and title directly.
        dialog.lpstrFile = file;
        dialog.nMaxFile = sizeof file;
        dialog.lpstrFileTitle = title;
        dialog.nMaxFileTitle = sizeof title;
        dialog.lpstrTitle = "Kestrane 2 Palette Editor";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_NOVALIDATE;
        dialog.lpstrDefExt = defaultExtension;
        return dialog;
    }

    // Both buffers start empty. The cancel test preloads file to check what the dialog offers
    // first.
    char file[1024] = "";
    char title[256] = "";
};

TEST_F(HeadlessDialogs, FileDialogsReportNameAndExtensionAsTheSystemDoes) {
    struct Case {
        headless::DialogKind kind;
        const char* answer;
        const char* defaultExtension;
        const char* path;
        WORD fileOffset;
        WORD extension;
        const char* title;
    };
    using K = headless::DialogKind;
    // Reading the cases: in "/t/set.old/pal" the name starts after the last slash at 11, and the
    // dot in "set.old" is ignored. ".ppl" is added at 14, so the extension index is 15. An
    // existing extension such as ".BMP" stops the default from being added. An extension index of
    // 0 means none.
    const Case cases[] = {
        {K::Save, "/t/pal", "ppl", "/t/pal.ppl", 3, 7, "pal.ppl"},
        {K::Save, "/t/pal.BMP", "ppl", "/t/pal.BMP", 3, 7, "pal.BMP"},
        {K::Save, "/t/set.old/pal", "ppl", "/t/set.old/pal.ppl", 11, 15, "pal.ppl"},
        // A name ending in a dot keeps it and reports no extension.
        {K::Save, "/t/pal.", "ppl", "/t/pal.", 3, 0, "pal."},
        {K::Save, "/t/pal", nullptr, "/t/pal", 3, 0, "pal"},
        {K::Save, "relative", "bmp", "relative.bmp", 0, 9, "relative.bmp"},
        // The open dialog never adds an extension.
        {K::Open, "/t/pal", "ppl", "/t/pal", 3, 0, "pal"},
        {K::Open, "/t/a.b.pcx", nullptr, "/t/a.b.pcx", 3, 7, "a.b.pcx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case queues exactly one answer for its dialog to consume. The empty queue checked
        // after the loop shows none was left unused.
        headless::QueueAnswer(FileAnswer(c.kind, c.answer));
        OPENFILENAMEA dialog = Record(c.defaultExtension);
        BOOL chosen = c.kind == K::Open ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);
        ASSERT_EQ(chosen, TRUE);
        EXPECT_STREQ(file, c.path);
        EXPECT_EQ(dialog.nFileOffset, c.fileOffset);
        EXPECT_EQ(dialog.nFileExtension, c.extension);
        EXPECT_STREQ(title, c.title);
        EXPECT_EQ(dialog.nFilterIndex, 0u);  // the user kept the filter offered
    }
    EXPECT_TRUE(headless::PendingAnswers().empty());
}

TEST_F(HeadlessDialogs, FileDialogRemembersWhatItOfferedAndCancelLeavesTheBuffer) {
    // The buffer's contents before the call are what the dialog offers as its initial file. A
    // cancel must leave them as they were.
    std::strcpy(file, "/t/last.ppl");
    headless::Answer cancel = FileAnswer(headless::DialogKind::Open, "");
    cancel.cancel = true;
    headless::QueueAnswer(cancel);
    OPENFILENAMEA dialog = Record();
    EXPECT_EQ(GetOpenFileNameA(&dialog), FALSE);
    EXPECT_STREQ(file, "/t/last.ppl");
    auto shown = headless::LastFileDialog();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, headless::DialogKind::Open);
    EXPECT_EQ(shown->initialFile, "/t/last.ppl");
    EXPECT_EQ(shown->title, "Kestrane 2 Palette Editor");
}

TEST_F(HeadlessDialogs, PathLongerThanTheBufferFailsAndTellsTheSizeNeeded) {
    headless::QueueAnswer(FileAnswer(headless::DialogKind::Save, "/t/palette"));  // 15 bytes with ".ppl"
    // 14 bytes holds "/t/palette.ppl" without its terminating zero, so the save must fail.
    char small[14] = "unchanged";
    OPENFILENAMEA dialog = Record("ppl");
    dialog.lpstrFile = small;
    dialog.nMaxFile = sizeof small;
    EXPECT_EQ(GetSaveFileNameA(&dialog), FALSE);
    // After the failed call, the test expects the size needed as a WORD in the buffer's first two
    // bytes. memcpy reads it because the char array has no WORD alignment.
    WORD needed = 0;
    std::memcpy(&needed, small, sizeof needed);
    EXPECT_EQ(needed, 15);

    // One byte more and it fits exactly.
    headless::QueueAnswer(FileAnswer(headless::DialogKind::Save, "/t/palette"));
    // 15 bytes: the 14 characters plus the terminator.
    char exact[15];
    dialog.lpstrFile = exact;
    dialog.nMaxFile = sizeof exact;
    EXPECT_EQ(GetSaveFileNameA(&dialog), TRUE);
    EXPECT_STREQ(exact, "/t/palette.ppl");
}

TEST_F(HeadlessDialogs, MessageBoxRecordsWhatItShowedAndAnswersWithItsButton) {
    headless::Answer answer;
    answer.kind = headless::DialogKind::Message;
    // The queued button is what MessageBoxA returns.
    answer.button = IDNO;
    headless::QueueAnswer(answer);
    EXPECT_EQ(MessageBoxA(nullptr, "Save?", "Confirm", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    auto shown = headless::LastMessage();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->caption, "Confirm");
    EXPECT_EQ(shown->text, "Save?");

    // A box without a caption is an "Error" box.
    answer.button = IDOK;
    headless::QueueAnswer(answer);
    EXPECT_EQ(MessageBoxA(nullptr, "Broken", nullptr, MB_OK), IDOK);
    EXPECT_EQ(headless::LastMessage()->caption, "Error");
}

TEST_F(HeadlessDialogs, DialogsWithoutAFittingAnswerFail) {
    // No answer of the dialog's kind: an answer for another kind does not do.
    headless::Answer color;
    color.kind = headless::DialogKind::Color;
    headless::QueueAnswer(color);
    try {
        MessageBoxA(nullptr, "Unsupported file type", "Error", MB_OK);
        FAIL() << "the message box was answered";
    } catch (const DialogFailure& failure) {
        // The failure text quotes the caption and then the text of the box that went unanswered.
        EXPECT_NE(std::string(failure.what()).find("\"Error\" \"Unsupported file type\""), std::string::npos)
            << failure.what();
    }
    // It was shown all the same, and the colour answer is still waiting.
    EXPECT_EQ(headless::LastMessage()->text, "Unsupported file type");
    EXPECT_EQ(headless::PendingAnswers().size(), 1u);
    // After the throw, the modal state has been left rather than stuck open.
    EXPECT_FALSE(core::InModalLoop());

    // A button the box does not have.
    headless::Answer yes;
    yes.kind = headless::DialogKind::Message;
    // IDYES is not a button of an MB_OK box, so the answer is refused.
    yes.button = IDYES;
    headless::QueueAnswer(yes);
    EXPECT_THROW(MessageBoxA(nullptr, "About", "Kestrane 2 Palette Editor", MB_OK), DialogFailure);
}

TEST_F(HeadlessDialogs, ColourChooserReturnsTheAnswerAsColorref) {
    headless::Answer answer;
    answer.kind = headless::DialogKind::Color;
    answer.red = 255;
    answer.green = 130;
    answer.blue = 3;
    headless::QueueAnswer(answer);
    COLORREF custom[16] = {};
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.rgbResult = RGB(1, 2, 3);
    dialog.lpCustColors = custom;
    // With CC_RGBINIT the incoming rgbResult is the starting colour, which LastColorDialogStart
    // records.
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    ASSERT_EQ(ChooseColorA(&dialog), TRUE);
    EXPECT_EQ(dialog.rgbResult, RGB(255, 130, 3));
    EXPECT_EQ(headless::LastColorDialogStart(), std::optional<COLORREF>(RGB(1, 2, 3)));

    // The same answer is reused, marked as a cancel. The call returns FALSE and leaves rgbResult
    // untouched.
    answer.cancel = true;
    headless::QueueAnswer(answer);
    dialog.rgbResult = RGB(9, 9, 9);
    EXPECT_EQ(ChooseColorA(&dialog), FALSE);
    EXPECT_EQ(dialog.rgbResult, RGB(9, 9, 9));
}

TEST_F(HeadlessDialogs, PopupAnswerMustNameAnEnabledCommand) {
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    // Menu for the label cases: 528 is enabled, 526 is grayed, 540 shows "&&" as one "&", and
    // "&More" opens a submenu rather than giving a command.
    AppendMenuA(popup, MF_STRING, 528, "&Edit Color");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 526, "&Paste Color");
    AppendMenuA(popup, MF_STRING, 540, "Salt && Pepper");
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");

    headless::Answer answer;
    answer.kind = headless::DialogKind::Popup;
    struct Case {
        const char* label;
        UINT command;  // 0: the choice fails
    };
    // A label matches after its single ampersands are dropped and "&&" becomes "&". The match is
    // case-sensitive. The raw "&Edit Color", grayed entries and submenus all fail.
    const Case cases[] = {{"Edit Color", 528}, {"Salt & Pepper", 540}, {"Paste Color", 0},
                          {"More", 0},         {"Edit color", 0},      {"&Edit Color", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        answer.label = c.label;
        headless::QueueAnswer(answer);
        if (c.command != 0) {
            EXPECT_EQ(backend::TrackPopupMenu(popup, 300, 200, nullptr), c.command);
        } else {
            EXPECT_THROW(backend::TrackPopupMenu(popup, 300, 200, nullptr), DialogFailure);
        }
    }
    // The position is recorded by every popup call, the failing ones included.
    EXPECT_EQ(headless::LastPopupPosition()->x, 300);
    EXPECT_EQ(headless::LastPopupPosition()->y, 200);
}

TEST_F(HeadlessDialogs, TimerGoesOnWhileADialogIsOpenButNotDuringSleep) {
    // Static so the captureless lambda, which can convert to a timer callback pointer, can still
    // update them.
    static int timerCalls;
    static DWORD lastTime;
    timerCalls = 0;
    ASSERT_NE(SetTimer(nullptr, 130, 15, [](HWND, UINT, UINT_PTR, DWORD) {
                  ++timerCalls;
                  lastTime = GetTickCount();
              }),
              0u);
    headless::Answer answer;
    answer.kind = headless::DialogKind::Message;
    // Three ticks while the box is open bring the clock from 0 to 45 and fire the timer each time,
    // so each tick here advances 15 ms.
    answer.ticksWhileOpen = 3;
    headless::QueueAnswer(answer);
    MessageBoxA(nullptr, "text", "caption", MB_OK);
    EXPECT_EQ(timerCalls, 3);
    EXPECT_EQ(lastTime, 45u);
    EXPECT_EQ(GetTickCount(), 45u);

    // A pause and a fade let time pass without dispatching anything.
    Sleep(50);
    EXPECT_EQ(GetTickCount(), 95u);
    EXPECT_EQ(backend::AnimateWindow(nullptr, 200, AW_HIDE | AW_BLEND), TRUE);
    EXPECT_EQ(GetTickCount(), 295u);
    core::PumpModal();
    EXPECT_EQ(timerCalls, 3);

    // Only a tick fires the timer, once per tick.
    headless::Tick();
    headless::Tick();
    core::PumpModal();
    EXPECT_EQ(timerCalls, 4);  // coalesced: at most one pending per timer
    EXPECT_EQ(GetTickCount(), 325u);
}

TEST_F(HeadlessDialogs, ExitProcessRecordsTheCodeAndHandsOver) {
    struct Exited {
        UINT code;
    };
    // Throwing from the exit handler keeps the test process alive. The code is still recorded for
    // Exited and ExitCode.
    headless::SetExitHandler([](UINT code) { throw Exited{code}; });
    EXPECT_FALSE(headless::Exited());
    try {
        ExitProcess(3);
    } catch (const Exited& exited) {
        EXPECT_EQ(exited.code, 3u);
    }
    EXPECT_TRUE(headless::Exited());
    EXPECT_EQ(headless::ExitCode(), 3u);
    // Reset clears the recorded exit.
    headless::Reset();
    EXPECT_FALSE(headless::Exited());
}

TEST_F(HeadlessDialogs, IdleLoopWithoutADriverStopsInsteadOfHanging) {
    // With no driver, waiting for events ends the process with "no driver" instead of blocking
    // forever. EXPECT_DEATH runs it in a child process.
    EXPECT_DEATH(backend::WaitForEvents(), "no driver");
}

TEST_F(HeadlessDialogs, UnansweredDialogWithoutAFailureHandlerAborts) {
    // With the handler cleared, the unanswered box aborts. The message names the caption, the text
    // and the expected 'message' kind.
    headless::SetFailureHandler(nullptr);
    EXPECT_DEATH(MessageBoxA(nullptr, "text", "Lonely", MB_OK), "\"Lonely\" \"text\" opened, but no 'message'");
}

}  // namespace
