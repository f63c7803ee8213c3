#!/usr/bin/env bash
# Configures (once) and builds into build/<type>. Usage: build.sh [Release|RelWithDebInfo|Debug|Sanitize|fuzz] [targets...]
# Sanitize: RelWithDebInfo with AddressSanitizer and UndefinedBehaviorSanitizer, no benchmarks.
# fuzz: the libFuzzer targets of fuzz/ with clang, no tests or benchmarks (scripts/fuzz.sh uses it).
# JOBS=n builds with n jobs at once (default: one per core), for a machine shared with others.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
type="${1:-RelWithDebInfo}"
shift || true
dir="$root/build/$type"
jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "JOBS must be a number of jobs above 0, not \"$jobs\"" >&2
  exit 2
fi
# Let ccache reuse objects across checkouts of the project (a CI clone, a worktree).
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
if [ ! -f "$dir/build.ninja" ]; then
  if [ "$type" = Sanitize ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVY_SANITIZE=ON -DVY_BUILD_BENCH=OFF
  elif [ "$type" = fuzz ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVY_FUZZ=ON -DVY_BUILD_TESTS=OFF -DVY_BUILD_BENCH=OFF >/dev/null
  else
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type"
  fi
fi
# Qt's moc code generation can miss a newly added Q_OBJECT class in a build
# folder made before it; start those generated files afresh when the set changes.
stamp="$dir/.qobject-headers"
current="$(cd "$root" && grep -rl --include='*.h' 'Q_OBJECT' platform stock persistence model movie project controls window app timeline editors browser 2>/dev/null | sort | md5sum)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" != "$current" ]; then
  find "$dir" -name '*_autogen' -type d -prune -exec rm -rf {} +
fi
echo "$current" > "$stamp"
cmake --build "$dir" --parallel "$jobs" ${1:+--target "$@"}
