"""The Windows build's --video against the Linux build's, read back by Pillow.

    wine_video_test.py WINDOWS_EXE LINUX_EXE SCRIPT...

Each script runs headless in both programs (the first also at scale 2) (the Windows one under wine, in
the prefix tools/windows_test.sh made); the two GIFs must show the same
frames for the same times, with the same palette and the same loop. The
font is the one beside each program."""
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

WINE = ["env", "WINEDEBUG=-all", "WINELOADER=/usr/lib/wine/wine64", "/usr/lib/wine/wine64"]
# A still picture longer than a GIF frame can say (655.35 s), held while a
# button is down: the frame is split, its rest carried by unchanged frames.
LONG_HOLD = "move 300 200\ndown\nwait 700000\nup\nkey alt+f4\n"


def video(command, script, gif, scale):
    run = subprocess.run(command + ["--script", script, "--scale", str(scale), "--video", gif], stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    if run.returncode != 0:
        raise AssertionError("%s ended with %d: %s" % (command[-1], run.returncode, run.stdout.decode(errors="replace")))


def frames(gif):
    """Each frame as a viewer shows it, with its duration; the loop and palette."""
    with Image.open(gif) as im:
        palette, shown = im.getpalette()[:48], []
        for i in range(im.n_frames):
            im.seek(i)
            shown.append((im.info.get("duration"), im.convert("RGB")))
        return shown, im.info.get("loop"), palette


def differences(name, windows, linux):
    (w_frames, w_loop, w_palette), (l_frames, l_loop, l_palette) = windows, linux
    found = []
    if (w_loop, w_palette) != (l_loop, l_palette):
        found.append("%s: loop %s / palette %s, Linux: loop %s / palette %s" % (name, w_loop, w_palette, l_loop, l_palette))
    if len(w_frames) != len(l_frames):
        found.append("%s: %d frames, Linux %d" % (name, len(w_frames), len(l_frames)))
    for i, ((wd, wi), (ld, li)) in enumerate(zip(w_frames, l_frames)):
        box = ImageChops.difference(wi, li).getbbox()
        if wd != ld or box is not None:
            found.append("%s frame %d: %s ms against %s ms, differing in %s" % (name, i, wd, ld, box))
    return found


def main(argv):
    windows_exe, linux_exe, scripts = argv[1], argv[2], argv[3:]
    if not os.access(linux_exe, os.X_OK):
        print("no Linux build at %s to compare with (make build makes it)" % linux_exe)
        return 1
    problems = []
    with tempfile.TemporaryDirectory() as work:
        long_hold = os.path.join(work, "long-hold.vsc")
        with open(long_hold, "w") as f:
            f.write(LONG_HOLD)
        # Each at scale 1, and the first enlarged too.
        for script, scale in [(s, 1) for s in scripts + [long_hold]] + [(scripts[0], 2)]:
            name = "%s at scale %d" % (os.path.basename(script), scale)
            w_gif, l_gif = os.path.join(work, "windows.gif"), os.path.join(work, "linux.gif")
            video(WINE + [windows_exe], script, w_gif, scale)
            video([linux_exe], script, l_gif, scale)
            windows, linux = frames(w_gif), frames(l_gif)
            found = differences(name, windows, linux)
            print("%s: %d frames, %s" % (name, len(linux[0]), "the same" if not found else "%d differences" % len(found)))
            problems += found
    for p in problems:
        print("FAILED:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
