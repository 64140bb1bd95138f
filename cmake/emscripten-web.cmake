# The page's toolchain: Debian's Emscripten (package emscripten). Its emcc
# runs a JavaScript parser after linking that it finds only through
# NODE_PATH; the presets set it for the build as well.
set(ENV{NODE_PATH} /usr/share/nodejs)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
