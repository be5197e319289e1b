"""Writes the Content-Security-Policy the served page is made for.

    content_security_policy.py SITE/index.html OUT

The page keeps its scripts and its style inside itself (one request less
before the first frame), so a strict policy must name each of them by its
SHA-256; everything else comes from the page's own origin. OUT gets the
header's value on one line (docs/web.md, "Serving the page")."""
import base64
import hashlib
import re
import sys


def digests(page, tag):
    # Elements of that tag with no attributes: the page's own inline parts
    # (an element with a src is a file, which 'self' allows).
    found = re.findall(r"<%s>(.*?)</%s>" % (tag, tag), page, flags=re.S)
    return ["'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() for text in found]


def main(argv):
    with open(argv[1], encoding="utf-8") as f:
        page = f.read()
    scripts, styles = digests(page, "script"), digests(page, "style")
    if not scripts or not styles:
        sys.exit("content_security_policy: %s has no inline script or style to name" % argv[1])
    policy = "; ".join([
        "default-src 'self'",
        # WebAssembly is compiled from the page's own .wasm.
        "script-src 'self' 'wasm-unsafe-eval' " + " ".join(scripts),
        "style-src 'self' " + " ".join(styles),
        # The program's own icon, drawn from its screen at start-up.
        "img-src 'self' data:",
        "object-src 'none'",
        "base-uri 'none'",
    ])
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write(policy + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
