// The picture remap reads: a file or standard input, bounded as the editor
// bounds a sample, decoded by the picture readers.
#pragma once

#include <string>

#include "base/result.h"
#include "imaging/decoded_picture.h"

// The picture in `path` ("-": standard input), or why it cannot be used.
Result<DecodedPicture> ReadPictureInput(const std::string& path);
