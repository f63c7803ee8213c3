#!/usr/bin/env bash
# Runs a command on a virtual X server of its own whose windows a window
# manager (openbox) frames, as on a desktop: a title bar and borders that the
# program learns of only after its window is shown. The command gets DISPLAY,
# QT_QPA_PLATFORM=xcb and VY_TEST_WINDOW_MANAGER=openbox.
# Usage: run_with_openbox.sh <WxHxD> <command> [arguments...]
set -u
screen="${1:?usage: run_with_openbox.sh <WxHxD> <command> [arguments...]}"
shift
for tool in Xvfb openbox xdpyinfo xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_with_openbox: $tool is needed (scripts/deps.sh installs it)" >&2
    exit 1
  fi
done

. "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"
work="$(mktemp -d)"
xvfb=""
wm=""
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

if ! start_xvfb "$screen" "$work/xvfb.txt"; then
  echo "run_with_openbox: Xvfb did not start" >&2
  cat "$work/xvfb.txt" >&2
  exit 1
fi

if ! start_openbox "$work/config" "$work/openbox.txt"; then
  echo "run_with_openbox: openbox did not start" >&2
  cat "$work/openbox.txt" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb VY_TEST_WINDOW_MANAGER=openbox "$@"
exit $?
