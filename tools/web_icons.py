#!/usr/bin/python3
"""Cuts the page's app icons (web/icon-192.png, web/icon-512.png) from the
program's own screen: the system-menu box and the "V" beside it, the 17 x 17
square from (138, 117) of the window's normal state, on a tile of the title
bar's blue, by whole pixels. The same recipe as the page's own small icon
(web/vovorev-page.js), which the browser test holds both to.

    tools/web_icons.py [PROGRAM]        (default build/vovorev; make build)
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

ICON_X, ICON_Y, ICON_SIZE = 138, 117, 17
TILE_AT = (136, 125)
SIZES = (192, 512)


def screen(program):
    with tempfile.TemporaryDirectory() as folder:
        picture = os.path.join(folder, 'screen.png')
        script = os.path.join(folder, 'icon.vsc')
        with open(script, 'w') as out:
            out.write(f'snap {picture}\nkey alt+f4\n')
        subprocess.run([program], env={**os.environ, 'VOVOREV_SCRIPT': script}, check=True,
                       stdout=subprocess.DEVNULL)
        return Image.open(picture).convert('RGB')


def icon(shown, size):
    # As large as fits with a tile's edge of one scale step on each side.
    scale = size // (ICON_SIZE + 2)
    square = shown.crop((ICON_X, ICON_Y, ICON_X + ICON_SIZE, ICON_Y + ICON_SIZE))
    square = square.resize((ICON_SIZE * scale, ICON_SIZE * scale), Image.NEAREST)
    made = Image.new('RGB', (size, size), shown.getpixel(TILE_AT))
    at = (size - ICON_SIZE * scale) // 2
    made.paste(square, (at, at))
    return made


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build', 'vovorev')
    shown = screen(program)
    for size in SIZES:
        file = os.path.join(root, 'web', f'icon-{size}.png')
        icon(shown, size).save(file, optimize=True)
        print(f'web icons: {file}')


if __name__ == '__main__':
    main()
