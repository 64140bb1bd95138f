// k2pal-convert remap run as a program: the same bytes as the editor's Save
// Mapped Picture for the same picture, palette and choices, what each choice
// does to the file, both kinds of output read back, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "imaging/decoded_picture.h"
#include "tests/convert/convert_fixture.h"

namespace {

using convert_test::Bytes;
using convert_test::ConvertProgram;
using convert_test::ProgramRun;
using convert_test::Quote;

const std::string kSamples = std::string(K2PAL_SOURCE_DIR) + "/tests/scenarios/fixtures/samples/";
// The editor's default palette, as its swatch picture's colour table.
const std::string kDefaultPalette = std::string(K2PAL_SOURCE_DIR) + "/pictures/swatch.bmp";

// The sprite's rows (from the top) and what they hold; see make_samples.py.
constexpr int kSpriteSize = 24;
constexpr int kTeamRow = 4;       // the four team colours, six columns each
constexpr int kRampRow = 8;       // colours between entries
constexpr int kNearTeamRow = 12;  // near team red on the left, red on the right
constexpr int kAlphaRow = 16;     // alpha 100 on the left, 200 on the right

// A word of a scenario script.
std::string ScriptWord(const std::string& word) {
    std::string quoted = "\"";
    for (char c : word) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return quoted + "\"";
}

class RemapProgram : public ConvertProgram {
protected:
    // The file Save Mapped Picture writes after the script's lines ran in a
    // fresh editor: `before` is run first (a palette opened, choices made).
    Bytes SavedByEditor(const std::string& picture, const std::vector<std::string>& before,
                        const std::string& output) {
        std::string script = "start\n";
        for (const std::string& line : before) script += line + "\n";
        script += "answer open " + ScriptWord(picture) + "\nchoose View/Background/Load Sample\n";
        script += "answer save " + ScriptWord(Path(output)) + "\n";
        script += "choose View/Background/Sample Colours/Save Mapped Picture\n";
        Write("save.k2s", script);
        const ProgramRun run = Shell(Quote(K2PAL_SCENARIO) + " save.k2s >.out 2>.err");
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        return Read(output);
    }

    DecodedPicture ReadBack(const std::string& name) const {
        Result<DecodedPicture> picture = ReadPicture(Read(name), std::uint64_t{1} << 24);
        EXPECT_TRUE(picture.ok()) << name << ": " << (picture ? "" : picture.reason());
        return picture ? picture.release_value() : DecodedPicture{};
    }
};

int At(const DecodedPicture& picture, int x, int y) {
    return picture.indices.at(std::size_t(y) * std::size_t(picture.width) + std::size_t(x));
}

bool IsTeamEntry(int entry) { return (entry >= 208 && entry <= 235) || (entry >= 12 && entry <= 15); }

TEST_F(RemapProgram, WritesWhatSaveMappedPictureWrites) {
    // A palette of eight colours over the default one: the editor opens it over
    // the working palette, remap fills it from its base.
    Write("eight.gpl",
          "GIMP Palette\n0 0 0\n252 252 252\n92 92 92\n164 0 0\n252 0 0\n16 252 16\n200 120 40\n40 60 200\n");
    const std::vector<std::string> openEight = {"answer open " + ScriptWord(Path("eight.gpl")),
                                                "choose Palette/Open"};
    const std::string chooser = "choose View/Background/Sample Colours/";
    // Entry 5 selected; the colour chooser its click opens is cancelled.
    const std::vector<std::string> selectFive = {"answer color cancel", "lclick 180 20"};
    const struct {
        const char* name;
        std::string picture;
        std::vector<std::string> editor;
        std::vector<std::string> options;
    } cases[] = {
        {"sprite.bmp", "sprite_rgba.png", {}, {"--palette", kDefaultPalette}},
        {"sprite.png", "sprite_rgba.png", {}, {"--palette", kDefaultPalette}},
        {"ordered.png", "sprite_rgba.png", {chooser + "Ordered Dithering"}, {"--palette", kDefaultPalette, "--dither", "ordered"}},
        {"fs.bmp", "sprite_rgba.png", {chooser + "Floyd-Steinberg Dithering"}, {"--palette", kDefaultPalette, "--dither=fs"}},
        {"free.bmp", "sprite_rgba.png", {chooser + "Keep Team Colours"}, {"--palette", kDefaultPalette, "--team-colours", "free"}},
        {"eight.bmp", "team_sprite.bmp", openEight, {"--palette", "eight.gpl"}},
        {"eight_fs.png", "sprite_rgba.png", {openEight[0], openEight[1], chooser + "Floyd-Steinberg Dithering"},
         {"--palette", "eight.gpl", "--dither", "fs"}},
        {"selected.bmp", "sprite_rgba.png",
         {selectFive[0], selectFive[1], chooser + "Transparent as Selected Entry"},
         {"--palette", kDefaultPalette, "--transparent", "5"}},
    };
    std::set<Bytes> different;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes editor = SavedByEditor(kSamples + c.picture, c.editor, std::string("editor-") + c.name);
        ASSERT_FALSE(editor.empty());
        std::vector<std::string> args = {"remap", kSamples + c.picture, c.name};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramRun run = Convert(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Read(c.name) == editor) << "remap's file differs from the editor's";
        different.insert(editor);
    }
    // Every choice made a file of its own, so none of them went unseen.
    EXPECT_EQ(different.size(), std::size(cases));
}

TEST_F(RemapProgram, ChoicesShowInTheFileReadBack) {
    const std::string sprite = kSamples + "sprite_rgba.png";
    const std::vector<std::vector<std::string>> runs = {
        {"remap", sprite, "keep.bmp", "--palette", kDefaultPalette},
        {"remap", sprite, "keep.png", "--palette", kDefaultPalette},
        {"remap", sprite, "free.bmp", "--palette", kDefaultPalette, "--team-colours", "free"},
        {"remap", sprite, "clear.bmp", "--palette", kDefaultPalette, "--transparent", "7"},
        {"remap", sprite, "ordered.bmp", "--palette", kDefaultPalette, "--dither", "ordered"},
        {"remap", sprite, "fs.bmp", "--palette", kDefaultPalette, "--dither", "fs"},
        {"remap", "-", "piped.bmp", "--palette", kDefaultPalette},
    };
    for (const auto& args : runs) {
        const ProgramRun run = Convert(args, args[1] == "-" ? sprite : "");
        ASSERT_EQ(run.exitCode, 0) << args[2] << ": " << run.err;
    }
    const DecodedPicture keep = ReadBack("keep.bmp");
    const DecodedPicture png = ReadBack("keep.png");
    ASSERT_EQ(keep.width, kSpriteSize);
    ASSERT_EQ(keep.height, kSpriteSize);
    // Both kinds hold the same indices with the palette as their table.
    EXPECT_EQ(png.indices, keep.indices);
    EXPECT_EQ(png.colorTable, keep.colorTable);
    ASSERT_EQ(keep.colorTable.size(), 256u);
    EXPECT_EQ(keep.colorTable[208], 0xA40000u);
    EXPECT_EQ(Read("piped.bmp"), Read("keep.bmp"));

    // Team colours kept: the team band takes group 0's entries, and near team
    // red takes no team entry; free, near team red goes to team red.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(At(keep, 6 * k, kTeamRow), 208 + k);
    EXPECT_FALSE(IsTeamEntry(At(keep, 0, kNearTeamRow))) << At(keep, 0, kNearTeamRow);
    const DecodedPicture free = ReadBack("free.bmp");
    EXPECT_EQ(At(free, 0, kNearTeamRow), 208);
    EXPECT_EQ(At(free, 23, kNearTeamRow), At(keep, 23, kNearTeamRow));  // ordinary red stays

    // Transparent pixels (alpha below half) take entry 0, or the one named.
    const DecodedPicture clear = ReadBack("clear.bmp");
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{0, kAlphaRow}, std::pair{11, kAlphaRow + 3}}) {
        EXPECT_EQ(At(keep, x, y), 0);
        EXPECT_EQ(At(clear, x, y), 7);
    }
    EXPECT_EQ(At(keep, 12, kAlphaRow), 72);  // alpha 200 is opaque grey
    EXPECT_EQ(At(clear, 12, kAlphaRow), 72);

    // Dithering changes the ramp, and only the ramp and what follows it in
    // Floyd-Steinberg's way; the rows above it stay exact.
    const DecodedPicture ordered = ReadBack("ordered.bmp");
    const DecodedPicture fs = ReadBack("fs.bmp");
    const auto rampOf = [](const DecodedPicture& p) {
        return std::vector<std::uint8_t>(p.indices.begin() + kRampRow * kSpriteSize,
                                         p.indices.begin() + (kRampRow + 4) * kSpriteSize);
    };
    EXPECT_NE(rampOf(ordered), rampOf(keep));
    EXPECT_NE(rampOf(fs), rampOf(keep));
    EXPECT_NE(rampOf(fs), rampOf(ordered));
    for (int x = 0; x < kSpriteSize; ++x) {
        EXPECT_EQ(At(fs, x, kTeamRow), At(keep, x, kTeamRow));
        EXPECT_EQ(At(ordered, x, kTeamRow), At(keep, x, kTeamRow));
    }
}

TEST_F(RemapProgram, RefusalsSayWhyAndWriteNothing) {
    Write("broken.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H'});
    Write("short.ppl", Bytes(700, 1));
    Write("notes.txt", std::string_view("no picture"));
    Write("empty.png", Bytes{});
    const std::string sprite = kSamples + "sprite_rgba.png";
    const std::string& pal = kDefaultPalette;
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"remap", sprite, "out.bmp"}, 2, "remap needs --palette FILE"},
        {{"remap", sprite, "out.bmp", "--palette"}, 2, "--palette needs a value"},
        {{"remap", sprite, "--palette", pal}, 2, "expected an INPUT and an OUTPUT, got 1"},
        {{"remap", sprite, "out.bmp", "--palette", pal, "--dither", "atkinson"}, 2,
         "--dither: expected none, ordered or fs, not 'atkinson'"},
        {{"remap", sprite, "out.bmp", "--palette", pal, "--team-colours=off"}, 2,
         "--team-colours: expected keep or free, not 'off'"},
        {{"remap", sprite, "out.bmp", "--palette", pal, "--transparent", "256"}, 2, "expected an entry from 0 to 255"},
        {{"remap", sprite, "out.bmp", "--palette", pal, "--transparent", "-1"}, 2, "0 to 255, not '-1'"},
        {{"remap", sprite, "out.bmp", "--palette", pal, "--transparent", "x1"}, 2, "expected an entry from 0 to 255"},
        {{"remap", sprite, "out.gif", "--palette", pal}, 2, "remap writes a .bmp or .png file; 'out.gif' is neither"},
        {{"remap", sprite, "-", "--palette", pal}, 2, "'-' is neither"},
        {{"remap", sprite, "out.bmp", "--palette", "palette.txt"}, 2, "cannot tell the format of 'palette.txt'"},
        {{"remap", "--from", "png", sprite, "out.bmp", "--palette", pal}, 2, "--from is not for remap"},
        {{"remap", sprite, "out.bmp", "--palette", pal, "--to", "png"}, 2, "--to is only for converting"},
        {{sprite, "out.bmp", "--dither", "fs"}, 2, "--dither is only for remap"},
        {{"show", pal, "--palette", pal}, 2, "--palette is only for remap"},
        {{"remap", "gone.png", "out.bmp", "--palette", pal}, 1, "gone.png: No such file or directory"},
        {{"remap", "notes.txt", "out.bmp", "--palette", pal}, 1, "notes.txt: not a BMP or PNG picture"},
        {{"remap", "empty.png", "out.bmp", "--palette", pal}, 1, "empty.png: the file is empty"},
        {{"remap", "broken.png", "out.bmp", "--palette", pal}, 1, "broken.png: "},
        {{"remap", sprite, "out.bmp", "--palette", "short.ppl"}, 1, "short.ppl: "},
        {{"remap", sprite, "out.bmp", "--palette", "gone.ppl"}, 1, "gone.ppl: No such file"},
        {{"remap", sprite, "nowhere/out.bmp", "--palette", pal}, 1, "nowhere/out.bmp: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const ProgramRun run = Convert(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(Exists("out.bmp"));
    }
    // An output that names the picture or the palette is refused before
    // anything is read or written.
    const Bytes swatch = Read(pal);
    Write("own.bmp", swatch);
    for (const auto& args : {std::vector<std::string>{"remap", "own.bmp", "./own.bmp", "--palette", pal},
                             std::vector<std::string>{"remap", sprite, "own.bmp", "--palette", "./own.bmp"}}) {
        const ProgramRun run = Convert(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("OUTPUT is the same file as an input"), std::string::npos) << run.err;
        EXPECT_EQ(Read("own.bmp"), swatch);
    }
}

}  // namespace
