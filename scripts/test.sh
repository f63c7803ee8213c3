#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest,
# then gives each fuzz target of fuzz/ a short run when clang is there.
# Usage: test.sh [--sanitize]
#   --sanitize: build into build/Sanitize with AddressSanitizer and
#   UndefinedBehaviorSanitizer and run every test there (no fuzzing).
# JOBS=n builds and runs tests n at once (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
type=RelWithDebInfo
if [ "${1:-}" = "--sanitize" ]; then
  type=Sanitize
  # Leaks inside system libraries are suppressed; every other report fails the run.
  export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-system.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$type"
export QT_QPA_PLATFORM=offscreen
(cd "$root/build/$type" && ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" --timeout 600)

if [ "$type" = RelWithDebInfo ] && command -v clang++ >/dev/null; then
  for target in fuzz_xml fuzz_prefs fuzz_project fuzz_bmp; do
    echo "Fuzzing $target for 15 seconds"
    log="$root/build/fuzz-$target.log"
    if ! "$root/scripts/fuzz.sh" "$target" 15 >"$log" 2>&1; then
      tail -n 60 "$log"
      echo "$target found a fault: the input is in build/fuzz/findings/"
      exit 1
    fi
    grep -E "^Done|stat::number_of_executed_units" "$log" || true
  done
fi
