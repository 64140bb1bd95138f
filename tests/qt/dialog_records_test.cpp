/*
 * Tests the Qt backend's dialog helpers on plain data. ParseFilterList turns a filter string of
 * nul-separated labels and patterns into label and pattern lists, and CaseBlindPattern makes a
 * pattern match any letter case. StoreChosenPath fills an OPENFILENAMEA with a chosen path, its
 * offsets and its title, and ClosedMessageBoxResult picks the answer for a closed message box.
 */
#include "platform/qt/dialog_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using qtbackend::ParseFilterList;

TEST(FilterList, SplitsLabelsAndPatternsUntilTheEmptyLabel) {
    // Patterns split at semicolons with the space trimmed; the empty label after the second
    // "*.ppl" ends the list, so "Ignored" is never read.
    const char list[] = "Supported Files\0*.ppl;*.pcx; *.bmp\0Palette Files\0*.ppl\0\0Ignored\0*.x\0";
    const auto filters = ParseFilterList(list);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].label, "Supported Files");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.ppl", "*.pcx", "*.bmp"}));
    EXPECT_EQ(filters[1].label, "Palette Files");
    EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.ppl"}));
}

TEST(FilterList, ALabelWithoutPatternEndsTheList) {
    const char list[] = "Bitmap Files\0*.bmp\0Dangling\0\0";
    EXPECT_EQ(ParseFilterList(list).size(), 1u);
    EXPECT_TRUE(ParseFilterList(nullptr).empty());
}

TEST(FilterList, PatternsMatchEveryLetterCase) {
    // Letters become bracket pairs of both cases; a pattern with no letters, or already bracketed,
    // is left as it is.
    EXPECT_EQ(qtbackend::CaseBlindPattern("*.ppl"), "*.[pP][pP][lL]");
    EXPECT_EQ(qtbackend::CaseBlindPattern("*.*"), "*.*");
    EXPECT_EQ(qtbackend::CaseBlindPattern("*.[ab]"), "*.[ab]");
}

struct Record {
    char file[32] = {};
    char title[8] = {};
    OPENFILENAMEA dialog{};
    Record() {
        dialog.lpstrFile = file;
        dialog.nMaxFile = sizeof file;
        dialog.lpstrFileTitle = title;
        dialog.nMaxFileTitle = sizeof title;
        // Preset to 99 so that a 0 from StoreChosenPath shows the field was written.
        dialog.nFileOffset = 99;
        dialog.nFileExtension = 99;
    }
};

TEST(ChosenPath, FillsPathNameOffsetAndExtensionOffset) {
    struct Case {
        const char* path;
        WORD offset;
        WORD extension;
        const char* title;
    };
    // The offset is the index after the last '/', the extension the index after the last dot in
    // the name, 0 when there is none or nothing follows: "/d/a.b.bmp" gives 3 and 7. title holds 7
    // characters and a terminator.
    const Case cases[] = {
        {"/d/pal.ppl", 3, 7, "pal.ppl"},
        {"/a.b/pal", 5, 0, "pal"},        // a dot in a folder name is no extension
        {"/d/pal.", 3, 0, "pal."},        // nothing after the dot
        {"/d/a.b.bmp", 3, 7, "a.b.bmp"},  // the last dot counts
        {"pal.ppl", 0, 4, "pal.ppl"},
        {"/d/long_name.ppl", 3, 13, "long_na"},  // the title is cut to its buffer
    };
    for (const Case& c : cases) {
        Record record;
        ASSERT_EQ(qtbackend::StoreChosenPath(record.dialog, c.path), TRUE) << c.path;
        EXPECT_STREQ(record.file, c.path);
        EXPECT_EQ(record.dialog.nFileOffset, c.offset) << c.path;
        EXPECT_EQ(record.dialog.nFileExtension, c.extension) << c.path;
        EXPECT_STREQ(record.title, c.title) << c.path;
    }
}

TEST(ChosenPath, APathThatDoesNotFitFailsWithTheSizeItNeeded) {
    Record record;
    record.dialog.nMaxFile = 16;
    // 15 characters and the terminator fit exactly; 16 do not.
    EXPECT_EQ(qtbackend::StoreChosenPath(record.dialog, "/dir/palette.pp"), TRUE);
    EXPECT_STREQ(record.file, "/dir/palette.pp");
    EXPECT_EQ(qtbackend::StoreChosenPath(record.dialog, "/dir/palette.ppl"), FALSE);
    WORD needed = 0;
    std::memcpy(&needed, record.file, sizeof needed);
    // 16 characters plus the terminator make 17, written into the buffer's first two bytes.
    EXPECT_EQ(needed, 17);  // the size it needed, where the system puts it
    EXPECT_EQ(record.file[15], '\0');  // the path was not written
}

TEST(MessageBoxClosed, AnswersCancelWhereThereIsOneElseTheOnlyRefusal) {
    // A box with a Cancel button answers IDCANCEL; MB_OK answers its only button, and MB_YESNO
    // answers IDNO.
    EXPECT_EQ(qtbackend::ClosedMessageBoxResult(MB_OK), IDOK);
    EXPECT_EQ(qtbackend::ClosedMessageBoxResult(MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(qtbackend::ClosedMessageBoxResult(MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(qtbackend::ClosedMessageBoxResult(MB_YESNO), IDNO);
}

}  // namespace
