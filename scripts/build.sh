#!/usr/bin/env bash
# Configures (once) and builds into build/<type>. Usage: build.sh [Release|RelWithDebInfo|Debug] [targets...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
type="${1:-RelWithDebInfo}"
shift || true
dir="$root/build/$type"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type"
fi
cmake --build "$dir" --parallel "$(nproc)" ${1:+--target "$@"}
