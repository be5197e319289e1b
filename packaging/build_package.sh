#!/usr/bin/env bash
# Builds the Debian source package (debian/) and the binary package from
# it, as Debian builds them (dpkg-buildpackage, unsigned), in a copy of the
# tree so that the tree itself gets no build files:
#   packaging/build_package.sh OUT_DIR [dpkg-buildpackage options...]
# The copy is OUT_DIR/source/vovorev-VERSION: the files git tracks and
# the new ones it does not ignore, as they are now. The source package
# (.dsc, .tar.xz), the .deb, its debug symbols (-dbgsym), .buildinfo and
# .changes end in OUT_DIR/package.
set -euo pipefail
out=$(mkdir -p "${1:?usage: build_package.sh OUT_DIR [dpkg-buildpackage options]}" && cd "$1" && pwd)
shift
top=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
source="$out/source/vovorev-$version"
rm -rf "$out/source" "$out/package"
mkdir -p "$source" "$out/package"
(cd "$top" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
  [ -e "$f" ] && printf '%s\0' "$f"
done | tar --null -T - -cf -) | tar -xf - -C "$source"
(cd "$source" && dpkg-buildpackage -us -uc "$@")
mv "$out"/source/vovorev_"$version"[._]* "$out"/source/vovorev-dbgsym_"$version"_* "$out/package/"
echo "build_package: $(ls "$out"/package/*.deb)"
