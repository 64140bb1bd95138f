// Opening a palette reads only what it needs, and an open that runs out of
// memory midway changes nothing at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "files/palette_files.h"
#include "formats/palette_formats.h"
#include "tests/palette/editor_fixture.h"
#include "tests/temporary_folder.h"

namespace {

using palette_test::WorkingPalette;

void QueueOk() {
    headless::Answer answer;
    answer.kind = headless::DialogKind::Message;
    answer.button = IDOK;
    headless::QueueAnswer(answer);
}

// 768 bytes of red, green, blue triples.
std::vector<std::uint8_t> Triples(int (*channel)(int entry, int which)) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 256; ++i) {
        for (int which = 0; which < 3; ++which) {
            bytes.push_back(static_cast<std::uint8_t>(channel(i, which)));
        }
    }
    return bytes;
}

// A sparse file of `length` bytes holding `bytes` at `offset`; false when the
// file system cannot hold it.
bool WriteSparse(const std::string& path, std::uint64_t length, std::uint64_t offset,
                 const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0) {
        return false;
    }
    bool ok = ::ftruncate(fd, static_cast<off_t>(length)) == 0 &&
              ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                  static_cast<ssize_t>(bytes.size());
    ok = ::close(fd) == 0 && ok;
    return ok;
}

class PaletteOpenBounds : public palette_test::EditorTest {};

// Files far larger than memory would allow to read whole: the .ppl's palette
// is its first 768 bytes, the .pcx's its last 768, found by seeking past the
// 4 GiB mark.
TEST_F(PaletteOpenBounds, ReadsOnlyThePaletteOfAHugeFile) {
    const test_support::TemporaryFolder folder("k2pal-bounds");
    ASSERT_FALSE(folder.Path().empty());
    constexpr std::uint64_t kHuge = (std::uint64_t{5} << 30) + 123;

    struct Case {
        const char* name;
        std::uint64_t paletteOffset;
        std::vector<std::uint8_t> triples;
        DWORD entry0;
        DWORD entry200;
    };
    const Case cases[] = {
        {"huge.ppl", 0, Triples([](int i, int c) { return (i + 20 * c) % 64; }), 0x000050A0, 0x002070C0},
        {"huge.pcx", kHuge - 768, Triples([](int i, int c) { return c == 0 ? i : c == 1 ? 255 - i : i ^ 0x55; }),
         0x0000FF55, 0x00C8379D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        if (!WriteSparse(path, kHuge, c.paletteOffset, c.triples)) {
            GTEST_SKIP() << "the temporary folder cannot hold a sparse file of 5 GiB";
        }
        MarkPaletteModified();
        OpenPaletteFile(path.c_str());
        EXPECT_FALSE(headless::LastMessage().has_value()) << headless::LastMessage()->text;
        EXPECT_EQ(GetColor(SwatchImage, 0), c.entry0);
        EXPECT_EQ(GetColor(SwatchImage, 200), c.entry200);
        EXPECT_EQ(paletteModified, 0);
    }
}

// A .pcx shorter than its palette is refused; one of exactly 768 bytes is
// all palette.
TEST_F(PaletteOpenBounds, APcxIsItsLast768Bytes) {
    const test_support::TemporaryFolder folder("k2pal-bounds");
    ASSERT_FALSE(folder.Path().empty());
    std::vector<std::uint8_t> bytes = Triples([](int i, int c) { return c == 2 ? i : 0; });
    const std::string exact = folder.File("exact.pcx");
    const std::string shortFile = folder.File("short.pcx");
    std::ofstream(exact, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 768);
    std::ofstream(shortFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()) + 1, 767);

    const std::vector<DWORD> before = WorkingPalette();
    QueueOk();
    OpenPaletteFile(shortFile.c_str());
    ASSERT_TRUE(headless::LastMessage().has_value());
    EXPECT_EQ(headless::LastMessage()->text, "File does not contain a palette");
    EXPECT_EQ(WorkingPalette(), before);
    EXPECT_EQ(HistoryUndoCount(), 0u);

    OpenPaletteFile(exact.c_str());
    EXPECT_EQ(GetColor(SwatchImage, 77), 77u);
    EXPECT_EQ(HistoryUndoCount(), 1u);
}

// Every allocation of an open is made to fail in turn. Each attempt either
// opens the file whole (one undo step, redo steps dropped, not modified) or
// leaves everything as it was: palette, both counts and the modified flag.
TEST_F(PaletteOpenBounds, AnOpenWithoutMemoryChangesNothing) {
    const test_support::TemporaryFolder folder("k2pal-bounds");
    ASSERT_FALSE(folder.Path().empty());
    FullPalette file{};
    for (int i = 0; i < 256; ++i) {
        file[i] = MakePaletteColor(4 * (i % 64), 252 - 4 * (i % 64), 128);
    }
    const std::vector<std::uint8_t> bmp = WriteBmpSwatches(file);
    const std::vector<std::uint8_t> gpl = WriteGpl(file, "test");
    const std::vector<std::uint8_t> ppl = WritePpl(file);
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& bytes;
        DWORD entry5;  // what the file gives entry 5
    };
    // Read as a .pcx, the .ppl's 6-bit triple 5, 58, 32 is taken as it stands.
    const Case cases[] = {
        {"p.ppl", ppl, file[5]}, {"p.pcx", ppl, MakePaletteColor(5, 58, 32)}, {"p.bmp", bmp, file[5]}, {"p.gpl", gpl, file[5]}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.File(c.name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        int failures = 0;
        bool opened = false;
        for (long failing = 1; failing <= 30 && !opened; ++failing) {
            SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
            // A change undone: one redo step waits, and the palette is modified.
            RecordUndo();
            SetColor(SwatchImage, 9, GetColor(SwatchImage, 9) ^ 0x0000FF00u);
            ApplyWorkingPalette();
            UndoPaletteChange();
            const std::vector<DWORD> before = WorkingPalette();
            const DWORD undo = HistoryUndoCount();
            ASSERT_EQ(HistoryRedoCount(), 1u);
            ASSERT_EQ(paletteModified, 1);

            headless::Reset();
            QueueOk();
            core::FailAllocation(failing);
            OpenPaletteFile(path.c_str());
            core::FailAllocation(0);
            headless::ClearAnswers();

            if (headless::LastMessage().has_value()) {
                ++failures;
                EXPECT_EQ(WorkingPalette(), before);
                EXPECT_EQ(HistoryUndoCount(), undo);
                EXPECT_EQ(HistoryRedoCount(), 1u);
                EXPECT_EQ(paletteModified, 1);
                EXPECT_EQ(WorkingPalette(), palette_test::SceneColors());
            } else {
                opened = true;
                EXPECT_EQ(GetColor(SwatchImage, 5) & 0xFFFFFFu, c.entry5);
                EXPECT_EQ(HistoryUndoCount(), undo + 1);
                EXPECT_EQ(HistoryRedoCount(), 0u);
                EXPECT_EQ(paletteModified, 0);
            }
        }
        EXPECT_TRUE(opened);
        EXPECT_GE(failures, 1);  // the open does allocate, so some attempt must have failed
    }
}

}  // namespace
