# The page's toolchain: Debian's Emscripten (package emscripten). Its emcc
# runs a JavaScript parser after linking that it finds only through
# NODE_PATH; the presets set it for the build as well.
set(ENV{NODE_PATH} /usr/share/nodejs)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Every current browser runs WebAssembly's SIMD: the compiler may then work
# on four pixels at a time, which matters most at the start, while the code
# still runs as the browser first compiled it.
set(CMAKE_C_FLAGS_INIT "-msimd128")
set(CMAKE_CXX_FLAGS_INIT "-msimd128")
