// k2pal-convert run as a program: conversions, standard input and output,
// show and diff, exit codes, and broken files of every format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/palette_formats.h"
#include "tests/convert/convert_fixture.h"
#include "tests/formats/png_test_pictures.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/default_palette.h"

namespace fs = std::filesystem;

namespace {

using convert_test::Bytes;
using convert_test::ConvertProgram;
using convert_test::PplRamp;
using convert_test::ProgramRun;

// One line per colour in six lowercase hex digits: colour i is i × 0x010203 kept to 24 bits, so i
// = 1 gives 010203 and i = 255 gives 0x10100FD masked to 0100fd.
std::string HexLines(int count) {
    std::string text;
    char line[16];
    for (int i = 0; i < count; ++i) {
        // Each line needs seven characters plus the terminator, well inside the 16-byte buffer.
        std::snprintf(line, sizeof line, "%06x\n", (i * 0x010203) & 0xFFFFFF);
        text += line;
    }
    return text;
}

// PplRamp written in each format and read back must give the same 768 bytes.
TEST_F(ConvertProgram, PplThroughEveryWritableFormatComesBackByteForByte) {
    Write("ramp.ppl", PplRamp());
    const char* outputs[] = {"a.gpl", "a.pal", "a.act", "a.hex", "a.png", "a.bmp", "a.ppl"};
    for (const char* output : outputs) {
        SCOPED_TRACE(output);
        const ProgramRun there = Convert({"ramp.ppl", output});
        ASSERT_EQ(there.exitCode, 0) << there.err;
        // PplRamp's channels are all below 64, so no output loses precision and nothing is
        // reported.
        EXPECT_EQ(there.err, "");  // 6-bit colours lose nothing
        const ProgramRun back = Convert({output, "back.ppl"});
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(Read("back.ppl"), PplRamp());
    }
    // The binary kind of .pal, chosen by --to, is told apart by its content.
    ASSERT_EQ(Convert({"--to", "riff", "ramp.ppl", "riff.pal"}).exitCode, 0);
    // 12 bytes of RIFF header, 8 of data chunk header, 4 of version and count, and 256 four-byte
    // entries: 12 + 8 + 4 + 1024 = 1048.
    EXPECT_EQ(Read("riff.pal").size(), 1048u);
    // Read back without --from, so the content alone must show it is RIFF.
    ASSERT_EQ(Convert({"riff.pal", "back.ppl"}).exitCode, 0);
    EXPECT_EQ(Read("back.ppl"), PplRamp());
}

TEST_F(ConvertProgram, StandardInputAndOutputNeedTheFormatNamed) {
    Write("ramp.ppl", PplRamp());
    // --to=hex takes its value after an equals sign. PplRamp's entry 0 is (0, 0, 63) and entry 1
    // is (1, 3, 62); times 4 these are 0000fc and 040cf8.
    const ProgramRun piped = Convert({"--from", "ppl", "--to=hex", "-", "-"}, Path("ramp.ppl"));
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out.substr(0, 14), "0000fc\n040cf8\n");
    // 256 lines of six digits and a newline.
    EXPECT_EQ(piped.out.size(), 256u * 7);

    // "-" has no extension, so without --from the program exits 2 and must not create the output.
    const ProgramRun noFrom = Convert({"-", "out.hex"}, Path("ramp.ppl"));
    EXPECT_EQ(noFrom.exitCode, 2);
    EXPECT_NE(noFrom.err.find("--from"), std::string::npos) << noFrom.err;
    EXPECT_FALSE(Exists("out.hex"));
    // Likewise "-" as output without --to.
    EXPECT_EQ(Convert({"ramp.ppl", "-"}).exitCode, 2);
}

// Every usage error exits 2 and its message must contain the listed words.
TEST_F(ConvertProgram, WrongUsageExitsTwoAndWritesNothing) {
    Write("ramp.ppl", PplRamp());
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "expected an INPUT and an OUTPUT"},
        {{"ramp.ppl"}, "expected an INPUT and an OUTPUT"},
        {{"ramp.ppl", "out.gpl", "extra.gpl"}, "expected an INPUT and an OUTPUT"},
        {{"--frob", "ramp.ppl", "out.gpl"}, "unknown option '--frob'"},
        {{"--from", "tiff", "ramp.ppl", "out.gpl"}, "unknown format 'tiff'"},
        {{"ramp.ppl", "out.txt"}, "cannot tell the format of 'out.txt'"},
        {{"ramp.ppl", "out.pcx"}, "cannot be written as .pcx"},
        {{"ramp.ppl", "./ramp.ppl"}, "the same file"},
        {{"ramp.ppl", "out.gpl", "--to"}, "--to needs a value"},
        {{"show"}, "expected one FILE"},
        {{"show", "--to", "hex", "ramp.ppl"}, "--to is only for converting"},
        {{"diff", "ramp.ppl"}, "expected two files"},
        {{"show", "--color=sometimes", "ramp.ppl"}, "--color"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) {
            line += a + " ";
        }
        // The joined arguments name the failing case.
        SCOPED_TRACE(line);
        const ProgramRun run = Convert(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // No case may create out.gpl, not even those naming it as an output.
        EXPECT_FALSE(Exists("out.gpl"));
    }
    // The "./ramp.ppl" case names one file twice; its content must be intact.
    EXPECT_EQ(Read("ramp.ppl"), PplRamp());  // the same file as both was left alone
}

TEST_F(ConvertProgram, HelpAndVersion) {
    const ProgramRun help = Convert({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Help goes to standard output with exit 0.
    EXPECT_NE(help.out.find("Usage: k2pal-convert [OPTIONS] INPUT OUTPUT"), std::string::npos);
    const ProgramRun version = Convert({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version line starts with the program's name and a space.
    EXPECT_EQ(version.out.rfind("k2pal-convert ", 0), 0u) << version.out;
}

TEST_F(ConvertProgram, ShortPalettesAreFilledFromTheBase) {
    Write("two.hex", "#102030\n#405060\n");
    // Without --base: the editor's default palette fills the rest.
    ASSERT_EQ(Convert({"two.hex", "full.hex"}).exitCode, 0);
    // Without --base the output is these two colours, then the default palette from entry 2 on, in
    // lowercase hex.
    std::string expected = "102030\n405060\n";
    for (std::size_t i = 2; i < test_support::kDefaultPalette.size(); ++i) {
        char line[8];
        std::snprintf(line, sizeof line, "%06x\n", static_cast<unsigned>(test_support::kDefaultPalette[i]));
        expected += line;
    }
    EXPECT_EQ(ReadText("full.hex"), expected);

    Write("base.gpl", "GIMP Palette\n1 1 1\n2 2 2\n3 3 3\n");
    ASSERT_EQ(Convert({"--base", "base.gpl", "two.hex", "based.hex"}).exitCode, 0);
    const std::string based = ReadText("based.hex");
    // The first 21 bytes are three lines: the two colours of two.hex, then the base's third.
    EXPECT_EQ(based.substr(0, 21), "102030\n405060\n030303\n");
    EXPECT_EQ(based.substr(21, 7), "ff0000\n");  // the base itself was filled from the default

    // A --base file that cannot be read exits 1, and the message names it.
    const ProgramRun missingBase = Convert({"--base", "nowhere.ppl", "two.hex", "x.hex"});
    EXPECT_EQ(missingBase.exitCode, 1);
    EXPECT_NE(missingBase.err.find("nowhere.ppl"), std::string::npos);
}

TEST_F(ConvertProgram, MoreThan256ColoursNeedTruncate) {
    Write("big.hex", HexLines(300));
    const ProgramRun refused = Convert({"big.hex", "out.act"});
    // Refused: exit 1, the message gives the file and the count, and nothing is written.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("big.hex: the palette has 300 colours"), std::string::npos) << refused.err;
    EXPECT_FALSE(Exists("out.act"));

    ASSERT_EQ(Convert({"--truncate", "big.hex", "out.act"}).exitCode, 0);
    const Bytes act = Read("out.act");
    // 256 colours of three bytes each.
    ASSERT_EQ(act.size(), 768u);
    const unsigned last = (255 * 0x010203) & 0xFFFFFF;  // line 256 of the file
    // Bytes 765 to 767 are the 256th colour, red first: 0x0100FD gives 01, 00, FD.
    EXPECT_EQ(Bytes(act.begin() + 765, act.end()), (Bytes{std::uint8_t(last >> 16), std::uint8_t(last >> 8), std::uint8_t(last)}));
}

TEST_F(ConvertProgram, PplOutputReportsThePrecisionItLoses) {
    // 0xFF, 0x82 and 0x03 keep their top six bits as 63, 32 and 0, each losing non-zero low bits;
    // 0xFC8000 fits exactly; 0x010000 becomes 0, 0, 0 with a loss. Entries 0 and 2 lose bits,
    // hence "2 of 256"; the other 253 come from exact.ppl.
    Write("fine.hex", "#FF8203\n#FC8000\n#010000\n");
    Write("exact.ppl", PplRamp());  // a base whose colours all fit in 6 bits
    const ProgramRun loud = Convert({"--base", "exact.ppl", "fine.hex", "out.ppl"});
    ASSERT_EQ(loud.exitCode, 0);
    // The report counts entries, not channels, and goes to standard error while the exit stays 0.
    EXPECT_EQ(loud.err, "k2pal-convert: 2 of 256 entries lost the two low bits of a channel in out.ppl\n");
    const Bytes ppl = Read("out.ppl");
    ASSERT_EQ(ppl.size(), 768u);
    EXPECT_EQ(Bytes(ppl.begin(), ppl.begin() + 9), (Bytes{63, 32, 0, 63, 32, 0, 0, 0, 0}));

    // --quiet drops the report; the output bytes are the same.
    const ProgramRun quiet = Convert({"--quiet", "--base", "exact.ppl", "fine.hex", "out2.ppl"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(Read("out2.ppl"), ppl);

    Write("exact.hex", "#FC8000\n");
    // A colour that fits in 6 bits gives no report.
    const ProgramRun exact = Convert({"--base", "exact.ppl", "exact.hex", "out3.ppl"});
    EXPECT_EQ(exact.exitCode, 0);
    EXPECT_EQ(exact.err, "");
}

TEST_F(ConvertProgram, ShowListsEveryEntryWithColourBlocksOnlyWhenAsked) {
    Write("ramp.ppl", PplRamp());
    const ProgramRun plain = Convert({"show", "ramp.ppl"});  // standard output is a file: no colour
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // One line for each of the 256 entries and one more.
    EXPECT_EQ(std::count(plain.out.begin(), plain.out.end(), '\n'), 257);
    // Entry 1: index, hex colour, its 8-bit channels, then the 6-bit values 1, 3, 62 from the
    // file.
    EXPECT_NE(plain.out.find("\n    1  #040CF8     4    12   248   1  3 62\n"), std::string::npos) << plain.out;
    // No escape character when standard output is a file.
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);

    const ProgramRun colour = Convert({"show", "--color=always", "ramp.ppl"});
    // A 24-bit background colour escape for entry 1's 4, 12, 248.
    EXPECT_NE(colour.out.find("\x1b[48;2;4;12;248m"), std::string::npos);
    // --color also takes its value as a separate word, and never gives the plain listing.
    EXPECT_EQ(Convert({"show", "--color", "never", "ramp.ppl"}).out, plain.out);

    const ProgramRun missing = Convert({"show", "gone.ppl"});
    EXPECT_EQ(missing.exitCode, 1);
    // A missing file exits 1 with the system's reason.
    EXPECT_NE(missing.err.find("gone.ppl: No such file"), std::string::npos) << missing.err;
}

TEST_F(ConvertProgram, DiffExitsLikeDiff) {
    Write("ramp.ppl", PplRamp());
    // same.gpl holds the same colours in another format.
    ASSERT_EQ(Convert({"ramp.ppl", "same.gpl"}).exitCode, 0);
    const ProgramRun equal = Convert({"diff", "ramp.ppl", "same.gpl"});
    EXPECT_EQ(equal.exitCode, 0) << equal.err;
    // Equal palettes: exit 0 and nothing printed, whatever the formats.
    EXPECT_EQ(equal.out, "");

    Bytes changed = PplRamp();
    // Byte 21 is entry 7's red (7 becomes 1) and byte 602 is entry 200's blue (55 becomes 0).
    changed[3 * 7] = 1;
    changed[3 * 200 + 2] = 0;
    Write("changed.ppl", changed);
    const ProgramRun differ = Convert({"diff", "ramp.ppl", "changed.ppl"});
    EXPECT_EQ(differ.exitCode, 1);
    // Each line gives the index, then the colour in each file. Entry 7 is (7, 21, 56), times 4
    // 1C54E0, and with red 1 it is 0454E0; entry 200 is (8, 24, 55), 2060DC, becoming 206000.
    EXPECT_EQ(differ.out, "  7  #1C54E0  #0454E0\n200  #2060DC  #206000\n");

    // A missing file or a missing operand exits 2, apart from 1 for differences.
    EXPECT_EQ(Convert({"diff", "ramp.ppl", "gone.ppl"}).exitCode, 2);
    EXPECT_EQ(Convert({"diff", "ramp.ppl"}).exitCode, 2);
}

TEST_F(ConvertProgram, AFailedWriteLeavesNoFileAndTheOldOneWhole) {
    Write("ramp.ppl", PplRamp());
    // A folder that does not exist gives exit 1 with the system's reason.
    const ProgramRun noFolder = Convert({"ramp.ppl", "missing/out.gpl"});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_NE(noFolder.err.find("missing/out.gpl: No such file or directory"), std::string::npos) << noFolder.err;

    // An existing output is replaced only by a whole new file, and nothing
    // temporary stays behind.
    Write("old.hex", "#ABCDEF\n");
    ASSERT_EQ(Convert({"ramp.ppl", "old.hex"}).exitCode, 0);
    // The one-line old file was replaced by the full 256-line output.
    EXPECT_EQ(Read("old.hex").size(), 256u * 7);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) {
        ++files;
    }
    // Shell deletes .out and .err after each run, so only ramp.ppl and old.hex may remain.
    EXPECT_EQ(files, 2u);
}

struct BrokenInput {
    const char* name;
    // File content; text cases start empty and are filled from `texts`.
    Bytes bytes;
    // Words the error message must contain.
    const char* says;
};

// Broken files of every format, each with the reason it must be refused for.
// Text formats take their bytes from `texts`.
std::vector<BrokenInput> BrokenInputs() {
    // Writes the RIFF size little-endian in its low two bytes with the upper two left 0; the sizes
    // used here all fit.
    const auto riff = [](std::uint32_t riffSize, std::string_view form, Bytes chunks) {
        Bytes file = {'R', 'I', 'F', 'F', std::uint8_t(riffSize), std::uint8_t(riffSize >> 8), 0, 0};
        file.insert(file.end(), form.begin(), form.end());
        file.insert(file.end(), chunks.begin(), chunks.end());
        return file;
    };
    // A data chunk whose count says 5 colours while its 12 bytes hold fewer.
    const Bytes dataChunk5 = {'d', 'a', 't', 'a', 12, 0, 0, 0, 0, 3, 5, 0, 1, 2, 3, 0, 4, 5, 6, 0};
    // 768 zero colour bytes plus a 4-byte trailer whose count starts at byte 768.
    Bytes act772(772, 0);
    Bytes act772Big = act772;
    act772Big[768] = 0x01;
    act772Big[769] = 0x2C;  // 300
    // A sound 24-bit picture, 2 by 2: refused for its depth, not as a broken file.
    const Bytes bmp24 = bmp_writer::Blank(2, 2, 24);
    // A valid indexed PNG, damaged below.
    Bytes pngBadCrc = png_test::MakePng(PNG_COLOR_TYPE_PALETTE, 8, png_test::CountingPalette(4));
    pngBadCrc[20] ^= 0x40;  // a byte of IHDR's data, so its CRC no longer holds
    const Bytes pngRgb = png_test::MakePng(PNG_COLOR_TYPE_RGB, 8, {});
    // The first 20 bytes: the 8-byte signature and the start of IHDR.
    const Bytes pngCut(pngRgb.begin(), pngRgb.begin() + 20);

    // "long.pal" claims 200 bytes though far fewer follow; "few.pal" gives a consistent 24, 4 for
    // the form and 20 for the chunk, so only the colour count is wrong.
    std::vector<BrokenInput> cases = {
        {"short.ppl", Bytes(767, 1), "768 bytes; this file has 767"},
        {"empty.ppl", Bytes{}, "this file has 0"},
        {"short.pcx", Bytes(700, 1), "this file has only 700"},
        {"text.bmp", Bytes{'h', 'i'}, "not a BMP file"},
        {"cut.bmp", Bytes{'B', 'M', 0, 0}, "truncated file header"},
        {"deep.bmp", bmp24, "not an 8-bit picture (24 bits per pixel)"},
        {"header.gpl", Bytes{'G', 'I', 'M', 'P', '\n'}, "the first line is not \"GIMP Palette\""},
        {"range.gpl", Bytes{}, "line 3: expected red, green and blue"},
        {"short.gpl", Bytes{}, "line 2: expected red, green and blue"},
        {"empty.gpl", Bytes{}, "holds no colours"},
        {"channels.gpl", Bytes{}, "line 2: unknown channels \"CMYK\""},
        {"version.pal", Bytes{}, "line 2: expected the version \"0100\""},
        {"count.pal", Bytes{}, "line 3: expected the number of colours"},
        {"ends.pal", Bytes{}, "the file ends after 2 of its 3 colours"},
        {"value.pal", Bytes{}, "line 4: expected red, green and blue"},
        {"other.pal", Bytes{'P', 'A', 'L'}, "neither a JASC nor a RIFF palette"},
        {"long.pal", riff(200, "PAL ", dataChunk5), "the RIFF header gives 200 bytes"},
        {"wave.pal", riff(4, "WAVE", {}), "not a palette"},
        {"few.pal", riff(24, "PAL ", dataChunk5), "fewer than its 5 colours"},
        {"nodata.pal", riff(4, "PAL ", {}), "no data chunk"},
        {"chunk.pal", riff(12, "PAL ", {'d', 'a', 't', 'a', 99, 0, 0, 0}), "runs past the end"},
        {"size.act", Bytes(700, 0), "768 or 772 bytes; this one has 700"},
        {"zero.act", act772, "the trailer gives 0 colours"},
        {"big.act", act772Big, "the trailer gives 300 colours"},
        {"digits.hex", Bytes{}, "line 2: expected six hex digits"},
        {"five.hex", Bytes{'#', '1', '2', '3', '4', '5'}, "line 1: expected six hex digits"},
        {"blank.hex", Bytes{'\n', ' ', '\n'}, "holds no colours"},
        {"text.png", Bytes{'n', 'o', 't'}, "not a PNG file"},
        {"cut.png", pngCut, "damaged PNG"},
        {"crc.png", pngBadCrc, "damaged PNG"},
        {"rgb.png", pngRgb, "not an indexed PNG"},
    };
    const std::pair<const char*, const char*> texts[] = {
        {"range.gpl", "GIMP Palette\n1 2 3\n1 256 3\n"},
        {"short.gpl", "GIMP Palette\n1 2\n"},
        {"empty.gpl", "GIMP Palette\nName: nothing\n# only a comment\n"},
        {"channels.gpl", "GIMP Palette\nChannels: CMYK\n"},
        {"version.pal", "JASC-PAL\n0200\n1\n1 2 3\n"},
        {"count.pal", "JASC-PAL\n0100\nmany\n"},
        {"ends.pal", "JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n4 5 6\r\n"},
        {"value.pal", "JASC-PAL\n0100\n1\n1 2 300\n"},
        {"digits.hex", "123456\nGG0000\n"},
    };
    // Names are matched as strings, so each text case's empty placeholder takes its text; a name
    // missing from `texts` keeps its bytes.
    for (BrokenInput& c : cases) {
        for (const auto& [name, text] : texts) {
            if (std::string_view(name) == c.name) {
                c.bytes.assign(text, text + std::strlen(text));
            }
        }
    }
    return cases;
}

// ImageMagick's RLE8 files, whose runs cover the row padding, give their
// palettes; so does one whose pixel data is cut short, as only the headers
// and the colour table make a palette.
TEST_F(ConvertProgram, BmpPalettesNeedOnlyHeadersAndTable) {
    std::ifstream in(std::string(K2PAL_SOURCE_DIR) + "/tests/imaging/fixtures/im-rle8/bmp3_w13_c100.bmp",
                     std::ios::binary);
    const Bytes magick(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(magick.size(), 1100u);
    Write("magick.bmp", magick);
    // Drops 40 bytes of pixel data; the headers and table stay whole.
    Write("cut.bmp", Bytes(magick.begin(), magick.end() - 40));
    for (const char* name : {"magick.bmp", "cut.bmp"}) {
        SCOPED_TRACE(name);
        const ProgramRun run = Convert({name, "out.hex"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The table's first entry, blue, green, red in the file.
        char first[8];
        // The file stores each entry blue, green, red from offset 54; the hex output writes red,
        // green, blue.
        std::snprintf(first, sizeof first, "%02x%02x%02x", magick[56], magick[55], magick[54]);
        EXPECT_EQ(ReadText("out.hex").substr(0, 6), first);
    }
}

// A clear reason naming the file, exit 1, and no output file.
TEST_F(ConvertProgram, BrokenInputsAreRefusedWithTheirReason) {
    for (const BrokenInput& c : BrokenInputs()) {
        SCOPED_TRACE(c.name);
        // Each file is written under its own name, whose extension sets the format it is read as.
        Write(c.name, c.bytes);
        const ProgramRun run = Convert({c.name, "out.ppl"});
        EXPECT_EQ(run.exitCode, 1);
        // The message starts with the program's name and the file's.
        EXPECT_NE(run.err.find(std::string("k2pal-convert: ") + c.name + ": " ), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // A refused input leaves no output file.
        EXPECT_FALSE(Exists("out.ppl"));
    }
}

}  // namespace
