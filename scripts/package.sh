#!/usr/bin/env bash
# Builds the Debian package: build/package/lingobird_<version>_<arch>.deb (cpack -G DEB). It holds the program,
# the data builder, the delivered data built from content/, the menu entry, the AppStream description and the
# icon; its dependencies come from the libraries the programs link. Install it with
#   sudo apt-get install ./build/package/lingobird_*.deb
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/prepare.sh"
build=${LB_BUILD_DIR:-$(cd "$here/.." && pwd)/build}
out="$build/package"
mkdir -p "$out"
rm -f "$out"/lingobird_*.deb
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || {
    cat "$out/cpack.log" >&2
    exit 1
}
rm -rf "$out/_CPack_Packages"
ls "$out"/lingobird_*.deb
