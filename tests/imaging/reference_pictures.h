// The reference decodings committed beside the picture fixtures: PAM files
// (8 bits a channel, grey or RGB, with alpha) and PPM files (any maxval), as
// ImageMagick wrote them, read into 8-bit RGBA rows from the top.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace reference_pictures {

using Bytes = std::vector<std::uint8_t>;

struct Reference {
    int width = 0;
    int height = 0;
    Bytes rgba;
    std::string error;  // empty when the file was understood
};

inline Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "P6" header fields, or the PAM header up to ENDHDR; `at` ends after it.
inline Reference Parse(const Bytes& bytes) {
    Reference ref;
    const std::string text(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                                bytes.size(), 200)));
    std::istringstream header(text);
    std::string magic;
    header >> magic;
    int depth = 3;
    int maxval = 0;
    std::size_t at = 0;
    if (magic == "P6") {
        header >> ref.width >> ref.height >> maxval;
        at = static_cast<std::size_t>(header.tellg()) + 1;  // one whitespace byte ends the header
    } else if (magic == "P7") {
        const std::size_t end = text.find("ENDHDR\n");
        std::string key;
        while (header >> key && key != "ENDHDR") {
            if (key == "WIDTH") header >> ref.width;
            else if (key == "HEIGHT") header >> ref.height;
            else if (key == "DEPTH") header >> depth;
            else if (key == "MAXVAL") header >> maxval;
            else header >> key;  // TUPLTYPE's value
        }
        at = end + 7;
    } else {
        ref.error = "not a PPM or PAM file";
        return ref;
    }
    const std::size_t pixels = static_cast<std::size_t>(ref.width) * static_cast<std::size_t>(ref.height);
    if (maxval < 1 || maxval > 255 || (depth != 2 && depth != 3 && depth != 4) ||
        bytes.size() != at + pixels * static_cast<std::size_t>(depth)) {
        ref.error = "unexpected header or length";
        return ref;
    }
    const auto scale = [maxval](std::uint8_t v) { return static_cast<std::uint8_t>((v * 255 + maxval / 2) / maxval); };
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = bytes.data() + at + i * static_cast<std::size_t>(depth);
        if (depth == 2) {
            ref.rgba.insert(ref.rgba.end(), {scale(p[0]), scale(p[0]), scale(p[0]), scale(p[1])});
        } else {
            ref.rgba.insert(ref.rgba.end(), {scale(p[0]), scale(p[1]), scale(p[2]), depth == 4 ? scale(p[3]) : std::uint8_t{255}});
        }
    }
    return ref;
}

}  // namespace reference_pictures
