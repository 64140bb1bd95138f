#!/bin/sh
# Writes the seed corpora of the picture readers' fuzz targets: small
# pictures of every kind the readers take, cut from the default scene by
# ImageMagick and Pillow, and an RLE4 file written byte by byte (neither tool
# writes RLE4). Run once by hand (needs imagemagick and python3-pil); the
# results are committed.
#   fuzz/make-picture-seeds.sh   (from the project's top)
set -eu
bmp=fuzz/corpus/picture_bmp
png=fuzz/corpus/picture_png
mkdir -p "$bmp" "$png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert pictures/default_scene.bmp -crop 9x7+40+200 +repage "$work/colour.png"
convert "$work/colour.png" \( -size 9x7 gradient:white-black \) -alpha off -compose CopyOpacity -composite "$work/alpha.png"

convert "$work/colour.png" -colors 16 BMP3:"$bmp/im_4bit.bmp"
# ImageMagick's RLE8, the row padding encoded as part of each row's last run.
cp tests/imaging/fixtures/im-rle8/bmp3_w13_c100.bmp "$bmp/im_rle8_w13.bmp"
convert "$work/colour.png" -colors 40 BMP2:"$bmp/im_core.bmp"
convert "$work/colour.png" -type TrueColor -define bmp:subtype=RGB565 BMP:"$bmp/im_565.bmp"
convert "$work/colour.png" -type TrueColor -define bmp:subtype=RGB555 BMP:"$bmp/im_555.bmp"
convert "$work/alpha.png" -type TrueColorAlpha BMP:"$bmp/im_32_alpha.bmp"
convert "$work/colour.png" -type TrueColor BMP:"$bmp/im_24_v5.bmp"
convert "$work/colour.png" -colors 8 -interlace PNG PNG8:"$png/im_p8_interlaced.png"
convert "$work/colour.png" -depth 16 PNG48:"$png/im_rgb16.png"
convert "$work/alpha.png" -depth 16 PNG64:"$png/im_rgba16.png"
convert "$work/colour.png" -colorspace Gray -depth 16 -define png:color-type=0 PNG:"$png/im_g16.png"
convert "$work/colour.png" -colorspace Gray -depth 2 -define png:color-type=0 -define png:bit-depth=2 PNG:"$png/im_g2.png"

/usr/bin/python3 - "$work" "$bmp" "$png" <<'PY'
import struct, sys
from PIL import Image
work, bmp, png = sys.argv[1:]
c = Image.open(f"{work}/colour.png").convert("RGB")
a = Image.open(f"{work}/alpha.png").convert("RGBA")
c.convert("1").save(f"{bmp}/pil_1bit.bmp")
c.convert("L").save(f"{bmp}/pil_grey.bmp")
c.save(f"{bmp}/pil_24.bmp")
a.save(f"{bmp}/pil_32.bmp")
for bits in (1, 2, 4, 8):
    c.quantize(1 << bits).save(f"{png}/pil_p{bits}.png", bits=bits)
c.convert("1").save(f"{png}/pil_g1.png")
c.convert("L").save(f"{png}/pil_g8.png")
a.convert("LA").save(f"{png}/pil_ga8.png")
c.save(f"{png}/pil_rgb8_trns.png", transparency=c.getpixel((0, 0)))
a.save(f"{png}/pil_rgba8.png")
q = c.quantize(8)
q.save(f"{png}/pil_p8_trns.png", transparency=q.getpixel((0, 0)))

# RLE4, 5 by 3 bottom-up: alternating nibbles, an absolute run, a delta,
# a run past its row's end (cut there), end of line, end of picture.
data = bytes([0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0x34, 0x50, 0x00, 0x02, 0x01, 0x00,
              0x01, 0x66, 0x00, 0x00, 0x07, 0x9A, 0x00, 0x01])
table = b"".join(struct.pack("<I", i * 0x101010) for i in range(16))
offbits = 14 + 40 + len(table)
header = struct.pack("<2sIHHI", b"BM", offbits + len(data), 0, 0, offbits)
info = struct.pack("<IiiHHIIiiII", 40, 5, 3, 1, 4, 2, len(data), 2835, 2835, 16, 0)
open(f"{bmp}/rle4.bmp", "wb").write(header + info + table + data)
PY
