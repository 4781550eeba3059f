#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/ (beside the
# ordinary build/, which it does not touch). Any memory error, leak or undefined behaviour fails the test that
# met it. Arguments go to CTest, as with test.sh.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/.." && pwd)
export LB_BUILD_DIR=${LB_BUILD_DIR:-$top/build-asan}
export LB_SANITIZE=${LB_SANITIZE:-address,undefined}
# The synthesised clips do not depend on how the program is built: share the ordinary build's cache.
export LB_DATA_CACHE=${LB_DATA_CACHE:-$top/build/data-cache}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/cmake/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$here/test.sh" "$@"
