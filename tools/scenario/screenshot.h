// The client area's pixels as a 24-bit bottom-up .bmp file.
#pragma once

#include <string>
#include <vector>

#include "platform/core/core.h"

namespace scenario {

std::vector<BYTE> EncodeBmp24(const core::Framebuffer& framebuffer);

// False when the file cannot be written.
bool WriteScreenshot(const core::Framebuffer& framebuffer, const std::string& path);

}  // namespace scenario
