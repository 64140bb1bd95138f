// The command line as 8-bit (UTF-8) argument strings, made once at start-up
// and kept until the process ends.
#pragma once

#include <string>

#include "platform/win32.h"

// One fixed block: the count, one pointer per argument, then the strings one
// after another, each with its terminating zero. The count takes a whole
// pointer slot so that the pointers behind it stay aligned.
struct ArgumentBlock {
    DWORD count;
    char** arguments;  // points into the block, right behind the count's slot
};

extern ArgumentBlock* const& argumentBlock;

ArgumentBlock* BuildArgv();
// argumentBlock = BuildArgv(), once at start-up.
void KeepArguments();

// UTF-16 as made by the platform's command line back to the argument's own
// bytes: lone surrogates U+DC80..U+DCFF stand for bytes that were not UTF-8.
std::string NarrowArgument(const WCHAR* argument);
