#!/usr/bin/env bash
# Export speed beside the ffmpeg command line. ExportBench renders the
# default trip on the 1920 x 1080 map through the movie document's frame loop
# into each output kind; the same frames, dumped as raw BGRA, go through the
# ffmpeg command line with the same codec and settings. Prints frames per
# second of both and their ratio, codec by codec, each pair run back to back
# so both see the same machine load. For H.264 also the encoder alone: x264
# with the same settings on the same frames converted to yuv420p beforehand,
# which is as fast as an export can be.
#
# One run of 241 frames takes about a second, so a single pair can be off by
# a fifth on a busy or virtual machine: every pair runs REPEATS times (default
# 3), alternating, and each column shows the median.
#
# Usage: [REPEATS=n] scripts/bench-export.sh [build dir]   (default build/Release, built here)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -n "${1:-}" ]; then
  dir="$1"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$dir" --target ExportBench >/dev/null
else
  dir="$root/build/Release"
  "$root/scripts/build.sh" Release ExportBench >/dev/null
fi
bench="$dir/bench/ExportBench"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work}"

# key=value pairs: frames, width, height, fps; crf, qscale, proresquant, keyint, preset
eval "$("$bench" --dump="$work/frames.raw" | tr ' ' '\n')"
eval "$("$bench" --settings | tr ' ' '\n')"
size="${width}x${height}"

# Our frames per second for one benchmark (items_per_second of its CSV row).
ours_fps() {
  "$bench" --benchmark_filter="^BM_$1/" --benchmark_format=json 2>/dev/null |
    sed -n 's/.*"items_per_second": \([0-9.e+]*\).*/\1/p' | head -1
}
# The command line's frames per second encoding raw frames of a pixel format.
raw_fps() { # pixel format, file, encoder options...
  local format=$1 input=$2 start end
  shift 2
  start=$(date +%s.%N)
  ffmpeg -v error -y -f rawvideo -pix_fmt "$format" -s "$size" -r "$fps" -i "$input" "$@" "$work/cli.mov"
  end=$(date +%s.%N)
  awk -v f="$frames" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", f / (e - s) }'
}
# The dumped frames, as an export gets them.
cli_fps() { raw_fps bgr0 "$work/frames.raw" "$@"; }
# The encoder alone: the same frames already in yuv420p.
enc_fps() { raw_fps yuv420p "$work/frames.yuv" "$@"; }
ffmpeg -v error -y -f rawvideo -pix_fmt bgr0 -s "$size" -r "$fps" -i "$work/frames.raw" \
  -pix_fmt yuv420p -f rawvideo "$work/frames.yuv"

echo "Export of $frames frames at $size, $fps fps; load average now: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
printf '%-26s %10s %10s %7s %s\n' "kind" "ours fps" "base fps" "ratio" "goal"

row() { # name ours base goal
  awk -v n="$1" -v o="$2" -v b="$3" -v g="$4" 'BEGIN { printf "%-26s %10.1f %10.1f %6.2fx %s\n", n, o, b, o / b, g }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
repeats="${REPEATS:-3}"
# Runs a pair REPEATS times, base first each time, and prints their row of medians.
pair() { # name goal base-command... -- ours-command...
  local name=$1 goal=$2 base=() ours=() bases=() ourses=() i
  shift 2
  while [ "$1" != -- ]; do base+=("$1"); shift; done
  shift
  ours=("$@")
  for ((i = 0; i < repeats; ++i)); do
    bases+=("$("${base[@]}")")
    ourses+=("$("${ours[@]}")")
  done
  row "$name" "$(median "${ourses[@]}")" "$(median "${bases[@]}")" "$goal"
}

x264=(-c:v libx264 -preset "$preset" -crf "$crf" -g "$keyint" -pix_fmt yuv420p
      -color_primaries bt709 -color_trc bt709 -colorspace bt709)
pair "H.264 vs ffmpeg" ">= 1.5x" cli_fps "${x264[@]}" -- ours_fps Export_H264
pair "H.264 vs encoder alone" ">= 0.9x" enc_fps "${x264[@]}" -- ours_fps Export_H264
pair "Motion JPEG vs ffmpeg" ">= 1.5x" cli_fps -c:v mjpeg -q:v "$qscale" -pix_fmt yuvj420p -- ours_fps Export_MotionJPEG
pair "ProRes 422 vs ffmpeg" "" \
  cli_fps -c:v prores_ks -profile:v standard -vendor apl0 -q:v "$proresquant" -pix_fmt yuv422p10le \
  -- ours_fps Export_ProRes422
pair "Uncompressed vs ffmpeg" "" cli_fps -c:v rawvideo -pix_fmt rgb24 -- ours_fps Export_Uncompressed
pair "JPEG folder vs 1 thread" ">= 4x" ours_fps OneThreadDrawAndSaveJPEG -- ours_fps Export_JPEGFolder

d=$(ours_fps DrawOnly)
printf '%-26s %10.1f   (drawing alone; must stay well above every export)\n' "draw only" "$d"
