#!/usr/bin/env bash
# Everything both README commands need first: the Debian packages, then configure and build.
# Safe to run again: nothing is installed twice and the build is incremental (ccache when present).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/.." && pwd)
build=${LB_BUILD_DIR:-$top/build}

missing=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done < "$here/debian-packages.txt"

if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        sudo_cmd=()
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
        sudo_cmd=(sudo)
    else
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them as root (apt-get install ${missing[*]}) or run this command with sudo rights." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

generator=()
if [[ ! -f "$build/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi
# LB_SANITIZE=address,undefined builds everything with those sanitizers (scripts/test-sanitized.sh does it
# in build-asan/); the benchmarks are left out of such a build.
checked=()
if [[ -n "${LB_SANITIZE:-}" ]]; then
    checked=(-DLB_SANITIZE="$LB_SANITIZE" -DLB_BUILD_BENCH=OFF)
fi
cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${checked[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# The delivered data, built beside the program (cached: quick when nothing changed). "help build" fails while
# the data builder has no build command yet.
if [[ -x "$build/bin/lingobird-data" && -d "$top/content" ]] && "$build/bin/lingobird-data" help build >/dev/null 2>&1; then
    "$build/bin/lingobird-data" build "$build/bin" --content "$top/content" --cache "${LB_DATA_CACHE:-$build/data-cache}"
fi
