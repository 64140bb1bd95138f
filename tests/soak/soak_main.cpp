// k2pal-soak: the editor on the headless backend under a long run of seeded
// random use, checked after every step against what must always hold and
// against a model of the undo history and the modified flag.
//
//   k2pal-soak [--seed N] [--steps N] [--fixtures DIR]
//
// Each step is one action of a user: clicks, drags, the wheel anywhere, keys
// with and without Control, menu commands, answers to every dialog (cancel
// included), sound and broken files of every kind, saves that fail. When
// the editor ends (Palette>Exit, a close that is allowed) a fresh process
// goes on with the same seed from the next step. The actions of step s
// depend on the seed and s alone, so a failure comes back with the same
// seed and at least as many steps. Exit code 0 when every step held, 1 on
// the first failure, which is printed with its seed and step.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/help_overlay.h"
#include "formats/palette_formats.h"
#include "palette/entry_edits.h"
#include "palette/swatch_grid.h"
#include "palette/undo_history.h"
#include "pictures/picture_records.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "scene/peons.h"
#include "shell/commands.h"
#include "tests/support/bmp_writer.h"

namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------ randomness

std::uint64_t Mix(std::uint64_t x) {
    // Turns any 64-bit value into a well-spread one: adding a constant, each xor with a right
    // shift, and each multiply by an odd constant can all be undone modulo 2^64, so two different
    // inputs never give the same output.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The choices of one step, from the seed and the step's number alone.
class Random {
public:
    // The state depends only on the seed and the step's number, so step s draws the same values in
    // any process, whatever steps ran before it. Mixing the scaled step apart from the seed keeps
    // seed 1 step 2 from sharing a state with seed 2 step 1.
    Random(std::uint64_t seed, std::uint64_t step) : state_(Mix(seed) ^ Mix(step * 0x2545F4914F6CDD1Dull + 1)) {}
    std::uint64_t Next() { return state_ = Mix(state_); }
    // Gives 0 to n-1 from the remainder of the next value; n must be positive, as Below(0) would
    // divide by zero.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: Between(1, 6) is low + Below(6), so 1 to 6.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    // Chance(30) holds for 30 of the 100 values Below(100) can give.
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

// ------------------------------------------------------------ the files

// What Palette>Open does with a file.
enum class OpenOutcome { Opens, RecordsOnly, Refused };

// A file for the Open dialog, with the outcome Palette>Open must have for it; PlanMenu reads the
// outcome to move the model.
struct FixtureFile {
    std::string path;
    OpenOutcome outcome;
};

// goodSaveFolder exists and holds a folder named taken.ppl; missingFolder is never made, so every
// save under it fails.
struct Fixtures {
    std::vector<FixtureFile> files;
    std::string goodSaveFolder;
    std::string missingFolder;
};

// The stream is a temporary, so the file is closed as soon as this statement ends, before any step
// can open it.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A sound 2 by 2 picture of 24 bits per pixel: a .bmp without a palette.
std::vector<std::uint8_t> TrueColourBmp() {
    // Rows of 2 pixels at 3 bytes are 6 bytes, padded to 8; two rows make the 16 stored as the
    // image size at offset 34.
    std::vector<std::uint8_t> bytes = bmp_writer::Blank(2, 2, 24);
    bmp_writer::Put32(bytes, 34, 16);  // biSizeImage
    // Every byte after the 54 header bytes is pixel data, as a 24-bit picture has no colour table.
    std::fill(bytes.begin() + 54, bytes.end(), 0x7F);
    return bytes;
}

// Writes every file under folder/files and returns them with their expected outcomes; it runs once
// in the parent, before any fork, so every editor process sees the same files.
Fixtures MakeFixtures(const std::string& folder, const std::string& bmpCorpus) {
    Fixtures fixtures;
    fs::create_directories(folder + "/files");
    // A folder with a palette's name: a save to saved/taken.ppl fails because the path is a
    // folder.
    fs::create_directories(folder + "/saved/taken.ppl");
    fixtures.goodSaveFolder = folder + "/saved";
    fixtures.missingFolder = folder + "/no-such-folder";
    // Writes the bytes and records the path with its outcome, in the order the files are added.
    auto add = [&](const std::string& name, const std::vector<std::uint8_t>& bytes, OpenOutcome outcome) {
        const std::string path = folder + "/files/" + name;
        WriteBytes(path, bytes);
        fixtures.files.push_back({path, outcome});
    };

    // Entries that differ from one another, so an opened palette is a visible change.
    FullPalette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[i] = MakePaletteColor(255 - i, (i * 7) & 0xFF, (i * 13) & 0xFF);
    }
    const std::vector<std::uint8_t> ppl = WritePpl(palette);
    add("game.ppl", ppl, OpenOutcome::Opens);
    // Bytes beyond the palette are padding: the longer file still opens; only a shorter one is
    // refused.
    std::vector<std::uint8_t> longPpl = ppl;
    longPpl.resize(1000, 0xEE);
    add("long.ppl", longPpl, OpenOutcome::Opens);
    add("short.ppl", std::vector<std::uint8_t>(ppl.begin(), ppl.begin() + 500), OpenOutcome::Refused);
    add("empty.ppl", {}, OpenOutcome::Refused);
    // 128 header bytes, then a marker byte 12 and the palette, so the colours sit at the end of
    // the file.
    std::vector<std::uint8_t> pcx(128, 0x0A);
    pcx.push_back(12);
    pcx.insert(pcx.end(), ppl.begin(), ppl.end());
    add("shot.pcx", pcx, OpenOutcome::Opens);
    add("short.pcx", std::vector<std::uint8_t>(pcx.begin(), pcx.begin() + 700), OpenOutcome::Refused);
    add("swatches.bmp", WriteBmpSwatches(palette), OpenOutcome::Opens);
    add("true_colour.bmp", TrueColourBmp(), OpenOutcome::RecordsOnly);
    add("words.bmp", {'B', 'M', 'h', 'e', 'l', 'l', 'o'}, OpenOutcome::Refused);
    // A palette needs only the headers and the colour table: pixels cut
    // short still give it; a cut table does not.
    std::vector<std::uint8_t> cut = WriteBmpSwatches(palette);
    cut.resize(cut.size() - 300);
    add("cut.bmp", cut, OpenOutcome::Opens);
    cut.resize(54 + 500);
    add("cut_table.bmp", cut, OpenOutcome::Refused);
    add("tool.gpl", WriteGpl(palette, "soak"), OpenOutcome::Opens);
    add("jasc.pal", WriteJascPal(palette), OpenOutcome::Opens);
    add("riff.pal", WriteRiffPal(palette), OpenOutcome::Opens);
    add("table.act", WriteAct(palette), OpenOutcome::Opens);
    add("lines.hex", WriteHex(palette), OpenOutcome::Opens);
    // With no PNG writer the list simply has no PNG entry.
    if (const Result<Bytes> png = WritePngSwatches(palette); png) {
        add("swatches.png", *png, OpenOutcome::Opens);
    }
    // The colour line has an x where a number must be, so the whole file is refused.
    const std::string text = "GIMP Palette\nName: broken\n12 x 7\n";
    add("broken.gpl", std::vector<std::uint8_t>(text.begin(), text.end()), OpenOutcome::Refused);
    // 300 colour lines, more than the 256 entries a palette holds.
    std::string many = "GIMP Palette\n";
    for (int i = 0; i < 300; ++i) {
        many += "1 2 3\n";
    }
    add("many.gpl", std::vector<std::uint8_t>(many.begin(), many.end()), OpenOutcome::Refused);
    add("noise.png", {0x89, 'P', 'N', 'G', 1, 2, 3}, OpenOutcome::Refused);
    add("notes.txt", {'h', 'i'}, OpenOutcome::Refused);
    // Never written, so Open meets a path that does not exist; the next entry is the files folder
    // itself.
    fixtures.files.push_back({folder + "/files/missing.ppl", OpenOutcome::Refused});
    fixtures.files.push_back({folder + "/files", OpenOutcome::Refused});

    // The .bmp kinds of the reader's corpus: every one opens as a palette, as
    // the broken ones are broken only in their pixels.
    std::error_code error;
    // The error_code form means a missing corpus folder adds no files instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(bmpCorpus, error)) {
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        add("corpus_" + name, bytes, OpenOutcome::Opens);
    }
    return fixtures;
}

// ------------------------------------------------------------ the model

// The undo history as counts only, stepped as the history steps.
struct HistoryModel {
    // At capacity Push leaves count where it is, as the model keeps only counts.
    static constexpr std::uint32_t kCapacity = 65536;
    std::uint32_t count = 0;
    // 0 while nothing is undone; once an undo has run it is at least 2, and RedoCount is one less.
    std::uint32_t position = 0;

    std::uint32_t UndoCount() const { return count - position; }
    std::uint32_t RedoCount() const { return position > 0 ? position - 1 : 0; }

    // Worked trace: count 3, position 0; Undo pushes the shown palette (count 4, position 1) then
    // steps to position 2, so 2 undos and 1 redo are left; Redo gives position 1; a Push now
    // computes displayed 4, keeps count 3, resets position to 0 and adds one, ending at count 4.
    void Push() {
        if (position > 0) {
            // Everything newer than the cursor goes: the cursor is the entry
            // before the displayed one, or the oldest.
            const std::uint32_t displayed = count - position + 1;
            count = displayed > 1 ? displayed - 1 : 1;
            position = 0;
        }
        if (count < kCapacity) {
            ++count;
        }
    }
    // True when a palette comes back (and is applied).
    bool Undo() {
        // An empty history has nothing to give back.
        if (count == 0) {
            return false;
        }
        // With undos used up the cursor's palette is applied again, which still counts as a change
        // to the model.
        if (UndoCount() == 0) {
            return true;
        }
        // The first undo from the top keeps the shown palette as an entry so Redo can return to
        // it.
        if (position == 0) {
            Push();
            position = 1;
        }
        ++position;
        return true;
    }
    // Redo only moves back toward the newest entry; at position 1 there is nothing newer.
    bool Redo() {
        if (RedoCount() == 0) {
            return false;
        }
        --position;
        return true;
    }
    void Clear() { count = position = 0; }
};

// What the editor must agree with after each step; only the step effects and CheckInvariants
// change it.
struct Model {
    HistoryModel history;
    bool modified = false;
    bool pasteEnabled = false;
    bool spreadPending = false;
    // kNoCopiedColor until a copy runs; Paste through Ctrl+V moves the model only once something
    // has been copied.
    DWORD copied = kNoCopiedColor;
    bool sceneTookPalette = false;  // the working palette has reached the scene

    // Every recorded edit marks the palette modified, even one that restores the saved colours.
    void Record() {
        history.Push();
        modified = true;
    }
};

// ------------------------------------------------------------ the run

struct StepPlan {
    std::string what;                  // for the failure message
    std::deque<std::function<void()>> inputs;  // one delivery per idle turn
    bool expectExit = false;           // the editor must end in this step
    // Run after the step, with the palette before it, to move the model.
    std::function<void(const std::vector<DWORD>& before, int selectedBefore, bool helpBefore)> effect;
};

// One global run state shared by the handlers the editor calls back: OnIdle, OnExit and the
// failure handler.
struct Run {
    std::uint64_t seed = 1;
    std::uint64_t total = 10000;
    std::uint64_t step = 0;
    // The write end of the pipe to the parent, set only in a child; -1 means Report writes
    // nothing.
    int reportFd = -1;
    Fixtures fixtures;
    Model model;
    StepPlan plan;
    std::vector<DWORD> paletteBefore;
    int selectedBefore = -1;
    bool helpBefore = false;
    // Every answer queued in this step, in order, so Consumed can tell which ones the dialogs
    // took.
    std::vector<headless::Answer> queued;
    // False until the first idle turn after start-up, which checks the starting state and plans
    // the first step.
    bool started = false;
};

Run& run = *new Run;  // never destroyed: the process ends from inside the editor

// _exit skips destructors and exit handlers, so stderr is flushed by hand; the parent reads exit
// code 1 as this failure.
[[noreturn]] void Failure(const std::string& message) {
    std::fprintf(stderr, "k2pal-soak: seed %llu step %llu (%s): %s\n", static_cast<unsigned long long>(run.seed),
                 static_cast<unsigned long long>(run.step), run.plan.what.c_str(), message.c_str());
    std::fflush(stderr);
    _exit(1);
}

// Sends the raw 8-byte number to the parent, which keeps the last one read; a short write ends the
// child with code 3, which the parent reports as a failure.
void Report(std::uint64_t value) {
    if (run.reportFd >= 0 && write(run.reportFd, &value, sizeof value) != sizeof value) {
        _exit(3);
    }
}

// ---- what must hold after every step

std::vector<DWORD> WorkingPalette() {
    // The 256 entries of the working palette, as DWORDs straight from its colour table.
    return std::vector<DWORD>(SwatchImage->colorTable, SwatchImage->colorTable + 256);
}

// SceneBackup with the eight peons drawn over it from their variants, each
// in its current frame, index 4 of the sheet left out.
std::vector<BYTE> SceneWithPeons() {
    // Starts from the backup's whole file image and draws on the copy, never on SceneImage.
    std::vector<BYTE> scene(SceneBackup, SceneBackup + SceneImage->fileSize);
    // Offsets from the start of each file image, so the same offsets reach the pixels of
    // SceneBackup and of each variant.
    const std::size_t scenePixels = static_cast<std::size_t>(SceneImage->pixels - SceneImage->fileImage);
    const std::size_t sheetPixels = static_cast<std::size_t>(PeonSheet->pixels - PeonSheet->fileImage);
    static constexpr int kX[8] = {128, 128, 128, 128, 128, 64, 64, 64};
    static constexpr int kY[8] = {440, 376, 312, 248, 184, 312, 248, 184};
    for (int peon = 0; peon < 8; ++peon) {
        const BYTE* sheet = PeonVariants[peon] + sheetPixels;
        // Each frame is a band of 42 rows in the sheet, so frame f starts at sheet row 42 * f.
        const int frame = peonFrames[peon];
        for (int row = 0; row < 42; ++row) {
            for (int column = 0; column < 38; ++column) {
                const BYTE index = sheet[static_cast<std::size_t>(42 * frame + row) * PeonSheet->stride + column];
                // Index 4 is the sheet's see-through colour: where it stands, the backup's pixel
                // stays.
                if (index != 4) {
                    scene[scenePixels + static_cast<std::size_t>(kY[peon] + row) * SceneImage->stride + kX[peon] +
                          column] = index;
                }
            }
        }
    }
    return scene;
}

// Runs after every finished step and once after start-up; any mismatch ends the process through
// Failure.
void CheckInvariants() {
    const BYTE* image = SceneImage->fileImage;
    const DWORD size = SceneImage->fileSize;
    if (peonsShown) {
        if (std::memcmp(image, SceneWithPeons().data(), size) != 0) {
            Failure("the scene is not its backup with the peons in their frames");
        }
        // The sheet must hold the last variant, the one drawn for peon 7 in SceneWithPeons.
        if (std::memcmp(PeonSheet->fileImage, PeonVariants[7], PeonSheet->fileSize) != 0) {
            Failure("the peon sheet differs from the last team variant");
        }
    } else if (std::memcmp(image, SceneBackup, size) != 0) {
        Failure("the scene without peons differs from its backup");
    }

    // Byte offset of the colour table inside the file image, used to find the same table inside
    // SceneBackup.
    const std::size_t table = reinterpret_cast<const BYTE*>(SceneImage->colorTable) - image;
    // 1024 bytes are the 256 entries at 4 bytes each.
    const bool sceneHasPalette = std::memcmp(SceneImage->colorTable, SwatchImage->colorTable, 1024) == 0;
    // A one-way latch: once the scene has shown the working palette, every later check requires
    // that it still does, in both the scene and its backup.
    if (sceneHasPalette) {
        run.model.sceneTookPalette = true;
    }
    if (run.model.sceneTookPalette) {
        if (!sceneHasPalette) {
            Failure("the scene's colour table is not the working palette");
        }
        if (std::memcmp(SceneBackup + table, SwatchImage->colorTable, 1024) != 0) {
            Failure("the scene backup's colour table is not the working palette");
        }
    }

    const HistoryModel& history = run.model.history;
    // The editor's counts must equal the model's after every step, including steps that only
    // ticked the timers.
    if (HistoryUndoCount() != history.UndoCount() || HistoryRedoCount() != history.RedoCount()) {
        Failure("undo and redo counts " + std::to_string(HistoryUndoCount()) + ", " +
                std::to_string(HistoryRedoCount()) + " where the model has " + std::to_string(history.UndoCount()) +
                ", " + std::to_string(history.RedoCount()));
    }
    if ((paletteModified != 0) != run.model.modified) {
        Failure(std::string("the palette counts as ") + (paletteModified ? "" : "not ") +
                "modified where the model says otherwise");
    }
    // Both flags decide which popup labels QueuePointerAnswers offers, so a mismatch would also
    // skew the next pointer step.
    if ((spreadPending != 0) != run.model.spreadPending || (pasteEnabled != 0) != run.model.pasteEnabled) {
        Failure("the entry popup's state differs from the model");
    }
}

// ---- dialog answers

int Consumed(headless::DialogKind kind) {
    // Answers taken = answers of this kind queued this step minus those still pending, which
    // relies on the dialogs taking answers from the front of the queue.
    int queued = 0;
    for (const headless::Answer& answer : run.queued) {
        queued += answer.kind == kind ? 1 : 0;
    }
    int left = 0;
    for (const headless::Answer& answer : headless::PendingAnswers()) {
        left += answer.kind == kind ? 1 : 0;
    }
    return queued - left;
}

// The nth answer of that kind, counting from 0, in the order queued; null when there are fewer.
const headless::Answer* QueuedAnswer(headless::DialogKind kind, int nth) {
    for (const headless::Answer& answer : run.queued) {
        if (answer.kind == kind && nth-- == 0) {
            return &answer;
        }
    }
    return nullptr;
}

// Keeps a copy before handing the answer to the headless backend, so what the dialogs used can be
// worked out later.
void Queue(headless::Answer answer) {
    run.queued.push_back(answer);
    headless::QueueAnswer(answer);
}

// What a save answer leads to.
enum class SaveOutcome { Cancelled, Written, Fails };

struct SaveAnswer {
    headless::Answer answer;
    SaveOutcome outcome;
};

// Of the six draws, 0 cancels, 1 and 2 fail, 3 writes a name ending in a dot, and 4 or 5 write one
// of kept0 to kept2.
SaveAnswer ChooseSave(Random& random) {
    SaveAnswer save{{}, SaveOutcome::Written};
    save.answer.kind = headless::DialogKind::Save;
    // Written is the default outcome, so only the cancel and failing cases set it.
    switch (random.Below(6)) {
    case 0: save.answer.cancel = true; save.outcome = SaveOutcome::Cancelled; break;
    case 1: save.answer.path = run.fixtures.missingFolder + "/lost"; save.outcome = SaveOutcome::Fails; break;
    case 2: save.answer.path = run.fixtures.goodSaveFolder + "/taken.ppl"; save.outcome = SaveOutcome::Fails; break;  // a folder
    case 3: save.answer.path = run.fixtures.goodSaveFolder + "/dotted."; break;
    default: save.answer.path = run.fixtures.goodSaveFolder + "/kept" + std::to_string(random.Below(3)); break;
    }
    return save;
}

void QueueMessages(int button, int count) {
    for (int i = 0; i < count; ++i) {
        headless::Answer answer;
        answer.kind = headless::DialogKind::Message;
        answer.button = button;
        Queue(answer);
    }
}

// ---- the actions

POINT ToScreen(POINT client) {
    // Client to screen through the main window, as the posted mouse messages carry screen points.
    POINT screen = client;
    ClientToScreen(core::MainWindow(), &screen);
    return screen;
}

POINT RandomPoint(Random& random) {
    RECT client{};
    GetClientRect(core::MainWindow(), &client);
    // In 5 of 100 draws the point may lie up to 40 pixels outside the client area on any side, so
    // clicks and wheels off the window are tried too.
    if (random.Chance(5)) {
        return {random.Between(-40, client.right + 40), random.Between(-40, client.bottom + 40)};
    }
    // The upper ends are inclusive, hence the minus one, which keeps these points inside the
    // client area.
    return {random.Between(0, client.right - 1), random.Between(0, client.bottom - 1)};
}

void Button(POINT client, UINT message) {
    const POINT screen = ToScreen(client);
    // The cursor is moved first so that a handler reading the cursor position sees the same point
    // as the message.
    core::SetCursorPos(screen);
    core::PostMouseButton(core::MainWindow(), message, screen);
}

void Move(POINT client) {
    const POINT screen = ToScreen(client);
    core::SetCursorPos(screen);
    core::PostMouseMove(core::MainWindow(), screen);
}

// The effect of an entry edit through SetEntryColor: recorded when the
// masked colour differs from the entry as it stood.
void EditEffect(DWORD colour, int entry, const std::vector<DWORD>& before) {
    // The mask drops the low two bits of each channel: a chosen 0x0103FF becomes 0x0000FC, and
    // nothing is recorded when that equals the entry. A negative entry means nothing was selected,
    // so nothing is recorded.
    if (entry >= 0 && (colour & 0xFCFCFCu) != before[static_cast<std::size_t>(entry)]) {
        run.model.Record();
    }
}

// The colour chooser and entry popup answers every mouse step may meet.
void QueuePointerAnswers(Random& random) {
    // Answers are queued whether or not this step opens a dialog; unused ones are cleared in
    // FinishStep.
    headless::Answer colour;
    colour.kind = headless::DialogKind::Color;
    colour.cancel = random.Chance(30);
    colour.red = static_cast<BYTE>(random.Below(256));
    colour.green = static_cast<BYTE>(random.Below(256));
    colour.blue = static_cast<BYTE>(random.Below(256));
    // Timer ticks while the dialog is open, so timers can fire under it.
    colour.ticksWhileOpen = random.Chance(30) ? random.Between(1, 20) : 0;
    Queue(colour);

    headless::Answer popup;
    popup.kind = headless::DialogKind::Popup;
    // The labels the popup must show for the model's state, so picking one tests that the item is
    // there.
    std::vector<std::string> labels = {"Edit Color", "Copy Color",
                                       run.model.spreadPending ? "Spread to Here" : "Spread Start"};
    if (run.model.pasteEnabled) {
        labels.push_back("Paste Color");
    }
    popup.cancel = random.Chance(15);
    popup.label = labels[static_cast<std::size_t>(random.Below(static_cast<int>(labels.size())))];
    popup.ticksWhileOpen = random.Chance(20) ? random.Between(1, 10) : 0;
    Queue(popup);
    // Two OK answers for any message box the step raises.
    QueueMessages(IDOK, 2);
}

// After a pointer step: the chooser and popup answers that were used say
// what ran, on the entry then selected.
void PointerEffect(const std::vector<DWORD>& before) {
    // The entry selected after the step: a click may have changed the selection, and the popup
    // acts on the clicked entry.
    const int entry = selectedEntry;
    // Only an answer the popup actually took counts; the queued one is the first, since one is
    // queued per step.
    if (Consumed(headless::DialogKind::Popup) > 0) {
        // The popup's answer is the first of its kind queued this step, the one the popup took.
        const headless::Answer* popup = QueuedAnswer(headless::DialogKind::Popup, 0);
        if (!popup->cancel) {
            if (popup->label == "Copy Color") {
                run.model.copied = before[static_cast<std::size_t>(entry)];
                run.model.pasteEnabled = true;
            } else if (popup->label == "Paste Color") {
                EditEffect(run.model.copied, entry, before);
            } else if (popup->label == "Spread Start") {
                run.model.spreadPending = true;
            } else if (popup->label == "Spread to Here") {
                run.model.spreadPending = false;
                run.model.Record();
            }
        }
    }
    if (Consumed(headless::DialogKind::Color) > 0) {
        const headless::Answer* colour = QueuedAnswer(headless::DialogKind::Color, 0);
        if (!colour->cancel) {
            // Edit Color from the popup opens the chooser, which this branch covers; a direct
            // double edit would show up here too.
            EditEffect((DWORD{colour->red} << 16) | (DWORD{colour->green} << 8) | colour->blue, entry, before);
        }
    }
}

void PlanPointer(Random& random, StepPlan& plan) {
    QueuePointerAnswers(random);
    plan.effect = [](const std::vector<DWORD>& before, int, bool) { PointerEffect(before); };
    const POINT at = RandomPoint(random);
    // Cases 0 and 1 both click, so a left click comes up 2 times in 6.
    switch (random.Below(6)) {
    case 0:
    case 1:
        plan.what = "left click";
        plan.inputs.push_back([at] { Button(at, WM_LBUTTONDOWN); Button(at, WM_LBUTTONUP); });
        break;
    case 2:
        plan.what = "right click";
        plan.inputs.push_back([at] { Button(at, WM_RBUTTONDOWN); Button(at, WM_RBUTTONUP); });
        break;
    case 3: {
        const bool left = random.Chance(70);
        plan.what = left ? "left drag" : "right drag";
        plan.inputs.push_back([at, left] { Button(at, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN); });
        POINT point = at;
        // 1 to 6 moves, each adding up to 60 pixels in either direction to the last point, so a
        // drag can end outside the window.
        for (int i = random.Between(1, 6); i > 0; --i) {
            point.x += random.Between(-60, 60);
            point.y += random.Between(-60, 60);
            plan.inputs.push_back([point] { Move(point); });
        }
        plan.inputs.push_back([point, left] { Button(point, left ? WM_LBUTTONUP : WM_RBUTTONUP); });
        break;
    }
    case 4: {
        // One or two wheel notches, up or down.
        const int delta = (random.Chance(50) ? 1 : -1) * WHEEL_DELTA * random.Between(1, 2);
        plan.what = "wheel";
        plan.inputs.push_back([at, delta] {
            const POINT screen = ToScreen(at);
            core::SetCursorPos(screen);
            core::PostMouseWheel(core::MainWindow(), delta, screen);
        });
        break;
    }
    default:
        plan.what = "mouse move";
        plan.inputs.push_back([at] { Move(at); });
        break;
    }
}

struct KeyName {
    int code;
    const char* name;
};

void PlanKey(Random& random, StepPlan& plan) {
    static constexpr KeyName kShortcuts[] = {{'Z', "Z"}, {'Y', "Y"}, {'S', "S"}, {'H', "H"}, {'O', "O"},
                                             {'P', "P"}, {'C', "C"}, {'V', "V"}, {'L', "L"}, {VK_F1, "F1"}};
    int code = 0;
    std::string name;
    // 75 in 100 keys are shortcuts; of the rest, 30 in 100 are Escape, then half a letter and half
    // a function key.
    if (random.Chance(75)) {
        const KeyName& key = kShortcuts[random.Below(10)];
        code = key.code;
        name = key.name;
    } else if (random.Chance(30)) {
        code = VK_ESCAPE;
        name = "Escape";
    } else if (random.Chance(50)) {
        code = 'A' + random.Below(26);
        name = std::string(1, static_cast<char>(code));
    } else {
        const int f = random.Below(12);
        code = VK_F1 + f;
        name = "F" + std::to_string(f + 1);
    }
    // Control is held in 80 in 100 keys, on either side.
    const int control = random.Chance(80) ? (random.Chance(50) ? VK_LCONTROL : VK_RCONTROL) : 0;
    plan.what = (control ? "Ctrl+" : "") + name;

    SaveAnswer save = ChooseSave(random);
    Queue(save.answer);
    QueueMessages(IDOK, 2);
    // Keys go down but are not released here; ReleaseAllKeys in FinishStep lets them go before the
    // next step.
    plan.inputs.push_back([control, code] {
        if (control) {
            core::KeyEvent(control, true);
        }
        core::KeyEvent(code, true);
        headless::Tick();
    });
    // The save answer is captured, so the effect knows whether Ctrl+S wrote the file.
    plan.effect = [control, code, save](const std::vector<DWORD>& before, int selected, bool help) {
        // Without Control, or with help shown at the start of the step, no key changes the model.
        if (!control || help) {
            return;
        }
        Model& model = run.model;
        switch (code) {
        case 'Z':
            if (model.history.Undo()) model.modified = true;
            break;
        case 'Y':
            if (model.history.Redo()) model.modified = true;
            break;
        case 'S':
            if (Consumed(headless::DialogKind::Save) > 0 && save.outcome == SaveOutcome::Written) {
                model.modified = false;
            }
            break;
        case 'C':
            if (selected >= 0) {
                model.copied = before[static_cast<std::size_t>(selected)];
                model.pasteEnabled = true;
            }
            break;
        case 'V':
            if (model.copied != kNoCopiedColor) EditEffect(model.copied, selected, before);
            break;
        default:
            break;
        }
    };
}

// Every enabled command of the menu bar, submenus included.
void CollectCommands(HMENU menu, std::vector<std::pair<UINT, std::string>>& commands, const std::string& path) {
    // A menu without items adds nothing.
    const std::vector<core::MenuItem>* items = core::GetMenuItems(menu);
    if (items == nullptr) {
        return;
    }
    for (const core::MenuItem& item : *items) {
        // A grayed popup is skipped along with everything under it.
        if ((item.flags & MF_GRAYED) != 0) {
            continue;
        }
        // Labels build a path such as /Palette/Exit, shown in the failure message.
        const std::string label = path + "/" + headless::WithoutMnemonics(item.text);
        if ((item.flags & MF_POPUP) != 0) {
            CollectCommands(item.submenu, commands, label);
        } else if (item.id != 0) {
            commands.emplace_back(static_cast<UINT>(item.id), label);
        }
    }
}

const FixtureFile& ChooseFile(Random& random) {
    return run.fixtures.files[static_cast<std::size_t>(random.Below(static_cast<int>(run.fixtures.files.size())))];
}

void PlanMenu(Random& random, StepPlan& plan) {
    std::vector<std::pair<UINT, std::string>> commands;
    CollectCommands(core::GetWindowInfo(core::MainWindow())->menuBar, commands, "");
    // Assumes at least one enabled command; Below(0) would divide by zero.
    const auto& [command, label] = commands[static_cast<std::size_t>(random.Below(static_cast<int>(commands.size())))];
    plan.what = "menu " + label;

    headless::Answer open;
    open.kind = headless::DialogKind::Open;
    // A cancelled Open counts as Refused below, whatever the file would have done.
    open.cancel = random.Chance(10);
    const FixtureFile& file = ChooseFile(random);
    open.path = file.path;
    open.ticksWhileOpen = random.Chance(20) ? random.Between(1, 10) : 0;
    Queue(open);
    SaveAnswer save = ChooseSave(random);
    save.answer.ticksWhileOpen = random.Chance(20) ? random.Between(1, 10) : 0;
    Queue(save.answer);
    QueueMessages(IDOK, 2);

    const UINT id = command;
    plan.expectExit = id == IDM_EXIT;
    plan.inputs.push_back([id] { core::PostCommand(core::MainWindow(), id); });
    // The outcome is fixed at planning time; the effect uses it only when the command was
    // IDM_OPEN.
    const OpenOutcome opened = open.cancel ? OpenOutcome::Refused : file.outcome;
    const SaveOutcome saved = save.outcome;
    plan.effect = [id, opened, saved](const std::vector<DWORD>&, int, bool) {
        Model& model = run.model;
        const bool wrote = Consumed(headless::DialogKind::Save) > 0 && saved == SaveOutcome::Written;
        switch (id) {
        case IDM_OPEN:
            // A palette that opens is recorded and becomes the saved state, so the modified flag
            // clears.
            if (opened == OpenOutcome::Opens) {
                model.Record();
                model.modified = false;
            } else if (opened == OpenOutcome::RecordsOnly) {
                model.Record();
            }
            break;
        case IDM_SAVE:
        case IDM_SAVE_VIEW:
        case IDM_SAVE_MAPPED_PICTURE:  // the picture's colour table is the palette
            if (wrote) model.modified = false;
            break;
        case IDM_DEFAULT_PALETTE:
            model.Record();
            break;
        case IDM_UNDO:
            if (model.history.Undo()) model.modified = true;
            break;
        case IDM_REDO:
            if (model.history.Redo()) model.modified = true;
            break;
        case IDM_CLEAR_HISTORY:
            model.history.Clear();
            break;
        default:
            break;
        }
    };
}

void PlanClose(Random& random, StepPlan& plan, bool helpMode) {
    static constexpr int kButtons[] = {IDYES, IDNO, IDCANCEL};
    // Yes, No and Cancel each come up in one of three closes.
    const int button = kButtons[random.Below(3)];
    plan.what = std::string("close, answering ") + (button == IDYES ? "yes" : button == IDNO ? "no" : "cancel");
    headless::Answer message;
    message.kind = headless::DialogKind::Message;
    message.button = button;
    Queue(message);
    const SaveAnswer save = ChooseSave(random);
    Queue(save.answer);
    QueueMessages(IDOK, 1);
    // In help mode a close only leaves help; otherwise it asks exactly when
    // the palette is modified, and ends the editor unless the answer or the
    // save keeps it.
    const bool asks = !helpMode && run.model.modified;
    plan.expectExit = !helpMode && (!asks || button == IDNO || (button == IDYES && save.outcome == SaveOutcome::Written));
    plan.inputs.push_back([] { core::PostClose(core::MainWindow()); });
    plan.effect = [asks, button, save](const std::vector<DWORD>&, int, bool) {
        // The confirmation is the first message answer; an error box before
        // it would have refused the Yes, No or Cancel button.
        const int confirms = Consumed(headless::DialogKind::Message);
        // Consumed counts every message answer taken, so one taken means the confirmation
        // appeared.
        if ((confirms > 0) != asks) {
            Failure(asks ? "a close of a modified palette did not ask" : "a close asked about an unmodified palette");
        }
        if (asks && button == IDYES && save.outcome == SaveOutcome::Written) {
            run.model.modified = false;
        }
    };
}

StepPlan PlanStep(Random& random) {
    StepPlan plan;
    // Out of 1000: 300 tick steps, 280 pointer, 180 key, 225 menu and 15 close steps. Every plan
    // holds at least one input, which OnIdle relies on.
    const int kind = random.Below(1000);
    if (kind < 300) {
        const int ticks = random.Between(1, 12);
        plan.what = std::to_string(ticks) + " ticks";
        for (int i = 0; i < ticks; ++i) {
            plan.inputs.push_back([] { headless::Tick(); });
        }
    } else if (kind < 580) {
        PlanPointer(random, plan);
    } else if (kind < 760) {
        PlanKey(random, plan);
    } else if (kind < 985) {
        PlanMenu(random, plan);
    } else {
        PlanClose(random, plan, helpMode != 0);
    }
    return plan;
}

// ---- the step cycle

void FinishStep() {
    // The effect reads Consumed, so it must run before the answers and the record of them are
    // cleared.
    if (run.plan.effect) {
        run.plan.effect(run.paletteBefore, run.selectedBefore, run.helpBefore);
    }
    headless::ClearAnswers();
    run.queued.clear();
    // Held keys are let go so Control from one step does not carry into the next.
    core::ReleaseAllKeys();
}

void BeginStep() {
    // Reported before planning, so if this step ends or kills the process the parent knows which
    // step it was.
    Report(run.step);
    // A fresh generator per step: the plan depends only on the seed and this step's number.
    Random random(run.seed, run.step);
    run.paletteBefore = WorkingPalette();
    run.selectedBefore = selectedEntry;
    run.helpBefore = helpMode != 0;
    run.plan = PlanStep(random);
}

// The message loop has nothing left to do: deliver the next input of the
// step, or check the finished step and begin the next.
void OnIdle() {
    // One input per idle turn, so the editor handles each one fully before the next arrives.
    if (run.started && !run.plan.inputs.empty()) {
        std::function<void()> input = std::move(run.plan.inputs.front());
        run.plan.inputs.pop_front();
        input();
        return;
    }
    // A step with all inputs delivered is finished; a step expected to end the editor should have
    // reached OnExit instead.
    if (run.started) {
        FinishStep();
        if (run.plan.expectExit) {
            Failure("the editor kept running where it should have ended");
        }
        CheckInvariants();
        ++run.step;
    } else {
        // The answer kept for a refused command-line file belongs to no step.
        headless::ClearAnswers();
        run.queued.clear();
        CheckInvariants();
    }
    run.started = true;
    // Code 10 tells the parent every step ran; any other code means the editor ended or failed.
    if (run.step >= run.total) {
        Report(run.total);
        std::fflush(nullptr);
        _exit(10);
    }
    BeginStep();
    // Delivers the first input of the new step at once; every plan has an input, so this recursion
    // goes only one level deep.
    OnIdle();
}

// Runs when the editor ends; the effect still runs so the close checks in PlanClose happen.
void OnExit(UINT code) {
    if (!run.started) {
        Failure("the editor ended during start-up");
    }
    FinishStep();
    if (!run.plan.expectExit) {
        Failure("the editor ended where it should have kept running");
    }
    // An expected exit must still succeed, as the parent treats code 0 as an editor that ended
    // properly.
    if (code != 0) {
        Failure("the editor ended with exit code " + std::to_string(code));
    }
    std::fflush(nullptr);
    // Exit code 0 tells the parent to start a fresh editor at the next step.
    _exit(0);
}

// One editor process from `first` on; never returns.
[[noreturn]] void RunEditor(std::uint64_t first) {
    run.step = first;
    // Xor with a constant gives draws apart from step first's own, so the start-up choice does not
    // copy that step's first values.
    Random random(run.seed, first ^ 0xA5A5A5A5ull);
    std::vector<std::string> arguments = {"k2pal"};
    // In 30 of 100 starts a fixture file is passed on the command line.
    if (random.Chance(30)) {
        arguments.push_back(ChooseFile(random).path);
    }
    // A refused file on the command line shows its message before the window.
    QueueMessages(IDOK, 1);
    core::SetProcessArguments(arguments);
    // The handlers must be set before EditorMain, as every check and every end of the process goes
    // through them.
    headless::SetIdleHandler(OnIdle);
    headless::SetExitHandler(OnExit);
    headless::SetFailureHandler([](const std::string& what) { Failure("dialog: " + what); });
    run.plan.what = "start-up";
    // Never returns: the process ends through _exit in OnIdle, OnExit or Failure.
    EditorMain();
}

bool ParseNumber(const char* text, std::uint64_t& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    // The whole argument must be a number: an empty string or trailing text fails.
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    // A compile-time default, replaced by --fixtures.
    std::string fixtureSource = K2PAL_BMP_CORPUS;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        // A bad or missing value falls to the usage message.
        if (option == "--seed" && hasValue && ParseNumber(argv[i + 1], run.seed)) {
            ++i;
        } else if (option == "--steps" && hasValue && ParseNumber(argv[i + 1], run.total)) {
            ++i;
        } else if (option == "--fixtures" && hasValue) {
            fixtureSource = argv[++i];
        } else {
            std::fprintf(stderr, "usage: k2pal-soak [--seed N] [--steps N] [--fixtures BMP_FOLDER]\n");
            return 2;
        }
    }

    // Saves are frequent: a folder in memory keeps them cheap where there is one.
    const char* base = std::getenv("TMPDIR");
    // TMPDIR wins when set and not empty; else /dev/shm when present, else /tmp.
    std::string root = base && *base ? base : (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    std::string pattern = root + "/k2pal-soak-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern then holds the folder's name.
    if (mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "k2pal-soak: cannot make a folder under %s\n", root.c_str());
        return 2;
    }
    const std::string folder = pattern;
    run.fixtures = MakeFixtures(folder, fixtureSource);
    std::printf("k2pal-soak: seed %llu, %llu steps, %zu files\n", static_cast<unsigned long long>(run.seed),
                static_cast<unsigned long long>(run.total), run.fixtures.files.size());
    std::fflush(stdout);

    // The first step of the next editor process; each process carries on from where the last one
    // ended.
    std::uint64_t next = 0;
    std::uint64_t processes = 0;
    int result = 0;
    while (true) {
        int channel[2];
        // A fresh pipe per process, through which the child reports the step it has reached.
        if (pipe(channel) != 0) {
            std::perror("k2pal-soak: pipe");
            result = 2;
            break;
        }
        const pid_t child = fork();
        // The child closes the read end and runs the editor; RunEditor never returns.
        if (child == 0) {
            close(channel[0]);
            run.reportFd = channel[1];
            RunEditor(next);
        }
        // The parent closes its write end, so read sees end of file once the child is gone.
        close(channel[1]);
        ++processes;
        // If the child reports nothing, the failure is reported at the step it was to start from.
        std::uint64_t last = next;
        std::uint64_t value = 0;
        // Reads until end of file, keeping the last number: the step begun last, or the total
        // after the final step.
        while (read(channel[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            last = value;
        }
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // Exit code 10 comes only from OnIdle after the last step.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 10) {
            break;  // every step done
        }
        // An editor that ended as planned reported the step that ended it, so the next process
        // starts one after it.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            next = last + 1;  // the editor ended as it should: a fresh one goes on
            if (next >= run.total) {
                break;
            }
            continue;
        }
        // Any other end, a signal or an exit code of 1, 2 or 3, is a failure at the last reported
        // step; the child has already printed its own message when it could.
        std::fprintf(stderr, "k2pal-soak: FAILED with seed %llu at step %llu (%s %d)\n",
                     static_cast<unsigned long long>(run.seed), static_cast<unsigned long long>(last),
                     WIFSIGNALED(status) ? "signal" : "exit code",
                     WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        result = 1;
        break;
    }
    std::error_code ignored;
    // The folder and every fixture and saved file go, whatever the result; errors are ignored.
    fs::remove_all(folder, ignored);
    if (result == 0) {
        std::printf("k2pal-soak: %llu steps held in %llu editor processes (seed %llu)\n",
                    static_cast<unsigned long long>(run.total), static_cast<unsigned long long>(processes),
                    static_cast<unsigned long long>(run.seed));
    }
    return result;
}
