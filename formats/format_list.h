// Every palette format, one line each, in the order the open dialog's
// patterns and the converter's usage list them. A line `F(Name)` stands for
// the description `kNameFormat` (a PaletteFormatInfo, defined in the
// format's own file) and gives PaletteFormat::Name; everything that tells
// formats apart (reading, writing, names, extensions, dialog filters, usage
// text, the game's file types) is derived from this list.
#pragma once

#define K2PAL_ENUMERATE_PALETTE_FORMATS(F) \
    F(Ppl)                                 \
    F(Pcx)                                 \
    F(Bmp)                                 \
    F(Gpl)                                 \
    F(Pal)                                 \
    F(Jasc)                                \
    F(Riff)                                \
    F(Act)                                 \
    F(Hex)                                 \
    F(Png)
