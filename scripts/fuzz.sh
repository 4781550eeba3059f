#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) into build-fuzz/ and runs
# each on its seed corpus (fuzz/corpus/<target>/).
#
#   bash scripts/fuzz.sh                     every target for 30 seconds (the CI pass)
#   bash scripts/fuzz.sh --seconds 600       every target for 10 minutes
#   bash scripts/fuzz.sh --runs 1000000 fuzz_settings
#   bash scripts/fuzz.sh --runs 1000000 --seconds 3600   each until a million runs, or an hour at the most
#
# New inputs that reach new code go to build-fuzz/corpus/<target>/ (the seeds in the repository stay as they
# are; copy a few small ones over when they are worth keeping). A finding is saved as
# build-fuzz/artifacts/<target>/crash-* (or leak-*, timeout-*) and makes the script fail; reproduce it with
# build-fuzz/fuzz-bin/<target> <file>.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/.." && pwd)
build=${LB_FUZZ_BUILD_DIR:-$top/build-fuzz}

seconds=
runs=
targets=()
while (($#)); do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h | --help) sed -n '2,15p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
    esac
done

limit=()
[[ -n "$runs" ]] && limit+=(-runs="$runs")
[[ -n "$seconds" || -z "$runs" ]] && limit+=(-max_total_time="${seconds:-30}")

for tool in clang clang++; do
    command -v "$tool" >/dev/null || { echo "fuzz.sh needs $tool (Debian: clang libclang-rt-14-dev)" >&2; exit 1; }
done

generator=()
if [[ ! -f "$build/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi
cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DLB_FUZZ=ON -DLB_SANITIZE=address,undefined -DLB_BUILD_TESTS=OFF -DLB_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target lb_fuzzers --parallel "$(nproc)"

if ((${#targets[@]} == 0)); then
    for bin in "$build"/fuzz-bin/fuzz_*; do
        targets+=("$(basename "$bin")")
    done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/cmake/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
failed=()
for target in "${targets[@]}"; do
    seeds="$top/fuzz/corpus/$target"
    work="$build/corpus/$target"
    artifacts="$build/artifacts/$target"
    mkdir -p "$work" "$artifacts"
    echo "== $target (${limit[*]})"
    # -close_fd_mask=2: the decoders' own warnings on stderr are dropped (findings are still reported).
    if ! "$build/fuzz-bin/$target" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -close_fd_mask=2 \
        -artifact_prefix="$artifacts/" "$work" "$seeds" 2>"$build/$target.log"; then
        failed+=("$target")
        tail -n 40 "$build/$target.log" >&2
    fi
    grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$build/$target.log" || true
done

if ((${#failed[@]})); then
    echo "fuzz.sh: findings in: ${failed[*]} (see $build/artifacts/)" >&2
    exit 1
fi
echo "fuzz.sh: no findings"
