#!/usr/bin/env bash
# Builds one libFuzzer target of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs it for the given seconds, starting
# from its seeds in fuzz/corpus/<target>. Findings go to build/fuzz/findings/.
# Usage: fuzz.sh TARGET SECONDS      (TARGET: fuzz_xml fuzz_prefs fuzz_project fuzz_bmp)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: fuzz.sh TARGET SECONDS}"
seconds="${2:?usage: fuzz.sh TARGET SECONDS}"
dir="$root/build/fuzz"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVY_FUZZ=ON -DVY_BUILD_TESTS=OFF -DVY_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" --target "$target"

seeds="$root/fuzz/corpus/$target"
work="$dir/corpus/$target"
findings="$dir/findings"
mkdir -p "$work" "$findings"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-system.supp:print_suppressions=0"
# New inputs go to the work corpus; the seeds in the tree stay as they are.
"$dir/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work" "$seeds"
