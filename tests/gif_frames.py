"""Reads an animated GIF back as a viewer shows it, for tests/video_test.cpp.

    gif_frames.py GIF OUTDIR [PNG...]

Writes each frame, laid over the ones before it as the GIF says, as
OUTDIR/frame-N.ppm (8-bit RGB) and each PNG as OUTDIR/NAME.ppm; prints
"frames N", one "frame I DURATION_MS" line a frame and "palette" with the
global colour table's first 16 colours as RRGGBB."""
import os
import sys

from PIL import Image


def main(argv):
    gif, out = argv[1], argv[2]
    with Image.open(gif) as im:
        palette = im.getpalette()[:48]
        print("frames", im.n_frames)
        for i in range(im.n_frames):
            im.seek(i)
            print("frame", i, im.info.get("duration", 0))
            im.convert("RGB").save(os.path.join(out, "frame-%d.ppm" % i))
    print("palette", " ".join("%02x%02x%02x" % tuple(palette[i:i + 3]) for i in range(0, 48, 3)))
    for png in argv[3:]:
        with Image.open(png) as im:
            name = os.path.splitext(os.path.basename(png))[0]
            im.convert("RGB").save(os.path.join(out, name + ".ppm"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
