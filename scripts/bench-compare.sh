#!/usr/bin/env bash
# Compares every benchmark of two Release builds (say the commit before a change and now):
# each benchmark runs in a process of its own, pinned to one core, the two builds taking
# turns (which goes first alternates each round), and the table gives each one's median
# CPU time per build and their ratio.
# Usage: bench-compare.sh OLD_BUILD_DIR NEW_BUILD_DIR [ROUNDS] [FILTER]
#   ROUNDS: runs of each benchmark per build (default 5).
#   FILTER: a regular expression over "Binary/benchmark name" (default: all).
# CORES="1 3 5" runs that many lanes side by side, each pinned to its own core and taking every
# third benchmark (default: one lane on core 1). RENAMES=FILE pairs a benchmark renamed since OLD
# with its new name, one "Binary/old Binary/new" a line, so that the two are run in turn and
# compared on one row. OUT=DIR writes the raw runs there (default: bench-compare/ under NEW).
set -euo pipefail
old="$(cd "$1" && pwd)"
new="$(cd "$2" && pwd)"
rounds="${3:-5}"
filter="${4:-.}"
read -r -a cores <<<"${CORES:-1}"
out="${OUT:-$new/bench-compare}"
rm -rf "$out"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen

# The benchmarks both builds have; one only one has is run there alone.
names() {
  for bin in "$1"/bench/*Bench; do
    b="$(basename "$bin")"
    "$bin" --benchmark_list_tests 2>/dev/null | sed "s|^|$b/|"
  done
}
names "$old" | sort >"$out/old.list"
names "$new" | sort >"$out/new.list"
: >"$out/renames"
[ -n "${RENAMES:-}" ] && grep -v '^[[:space:]]*$' "$RENAMES" >"$out/renames"
# A renamed benchmark is listed by its new name; the old build runs it by its old one.
sort -u "$out/old.list" "$out/new.list" | grep -vxF -f <(cut -d' ' -f1 "$out/renames") \
  | grep -E -- "$filter" >"$out/all.list" || true
old_name() { # Binary/new -> Binary/old
  local found
  found="$(awk -v n="$1" '$2 == n { print $1; exit }' "$out/renames")"
  echo "${found:-$1}"
}

run() { # build label binary name round core
  local bin="$1/bench/$3" name="$4"
  [ -x "$bin" ] || return 0
  [ "$2" = old ] && name="$(old_name "$3/$4")" && name="${name#*/}"
  grep -qxF "$3/$name" "$out/$2.list" || return 0
  local file="$out/$2.$(echo "$3/$4" | tr '/:' '__').$5.json"
  taskset -c "$6" "$bin" --benchmark_filter="^$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$" \
    --benchmark_format=json --benchmark_out="$file" >/dev/null 2>&1 || echo "failed: $2 $3/$4" >&2
}

lane() { # index core
  local i=0 entry bin name r
  while read -r entry; do
    ((i++ % ${#cores[@]} == $1)) || continue
    bin="${entry%%/*}"
    name="${entry#*/}"
    for ((r = 1; r <= rounds; r++)); do
      if ((r % 2)); then
        run "$old" old "$bin" "$name" "$r" "$2"
        run "$new" new "$bin" "$name" "$r" "$2"
      else
        run "$new" new "$bin" "$name" "$r" "$2"
        run "$old" old "$bin" "$name" "$r" "$2"
      fi
    done
    echo "done: $entry" >&2
  done <"$out/all.list"
}
for i in "${!cores[@]}"; do
  lane "$i" "${cores[$i]}" &
done
wait

python3 - "$out" <<'PY'
import glob, json, os, statistics, sys
out = sys.argv[1]
renamed = dict(line.split() for line in open(os.path.join(out, "renames")) if line.strip())
runs = {}
for path in glob.glob(os.path.join(out, "*.json")):
    label = os.path.basename(path).split(".")[0]
    try:
        data = json.load(open(path))
    except Exception:
        continue
    binary = data.get("context", {}).get("executable", "").rsplit("/", 1)[-1]
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration":
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        name = binary + "/" + b["name"]
        if label == "old":
            name = renamed.get(name, name)
        runs.setdefault((name, label), []).append(b["cpu_time"] * scale)
keys = sorted({k for k, _ in runs})
print("| benchmark | old ms (median) | new ms (median) | new/old |")
print("|---|---|---|---|")
for k in keys:
    o, n = runs.get((k, "old")), runs.get((k, "new"))
    mo = statistics.median(o) if o else None
    mn = statistics.median(n) if n else None
    ratio = f"{mn / mo:.2f}" if mo and mn else "-"
    fmt = lambda v: "-" if v is None else (f"{v:.4f}" if v < 1 else f"{v:.1f}")
    print(f"| {k} | {fmt(mo)} | {fmt(mn)} | {ratio} |")
PY
