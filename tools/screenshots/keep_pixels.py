#!/usr/bin/env python3
"""Puts freshly made pictures into docs/, leaving alone those whose pixels
have not changed:

  keep_pixels.py NEW_FOLDER DOCS_FOLDER

A PNG replaces its namesake only when the pixels differ: the bytes of a PNG
also depend on the writer's compression settings (the program writes its
snaps fast, at deflate's level 1, where the committed ones may be packed
smaller), so comparing bytes would rewrite every picture after any change
to those. Other files (the GIF) replace theirs when their bytes differ.
Prints what it replaced."""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging"))
from make_icons import png_rows  # noqa: E402


def same(new, old):
    if not os.path.exists(old):
        return False
    if new.endswith(".png"):
        try:
            return png_rows(new) == png_rows(old)
        except ValueError:
            return False
    with open(new, "rb") as a, open(old, "rb") as b:
        return a.read() == b.read()


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    new_folder, docs = sys.argv[1], sys.argv[2]
    for name in sorted(os.listdir(new_folder)):
        new, old = os.path.join(new_folder, name), os.path.join(docs, name)
        if not same(new, old):
            shutil.copyfile(new, old)
            print("keep_pixels: %s changed" % old)
    return 0


if __name__ == "__main__":
    sys.exit(main())
