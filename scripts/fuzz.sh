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
"$root/scripts/build.sh" fuzz "$target"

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
