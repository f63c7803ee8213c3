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

work="$(mktemp -d)"
xvfb=""
wm=""
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# A display number of its own, picked at random from a high range (another
# test run may share the machine's abstract socket namespace).
for _ in $(seq 1 10); do
  n=$((RANDOM % 20000 + 1000))
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >"$work/xvfb.txt" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 50); do
    kill -0 "$xvfb" 2>/dev/null || break
    xdpyinfo -display ":$n" >/dev/null 2>&1 && break
    sleep 0.1
  done
  if kill -0 "$xvfb" 2>/dev/null && xdpyinfo -display ":$n" >/dev/null 2>&1; then
    export DISPLAY=":$n"
    break
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
done
if [ -z "$xvfb" ]; then
  echo "run_with_openbox: Xvfb did not start" >&2
  cat "$work/xvfb.txt" >&2
  exit 1
fi

# Openbox's own default settings, whatever the user running the tests has set.
XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.txt" 2>&1 &
wm=$!
# The window manager is ready once it has announced itself on the root window.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "run_with_openbox: openbox did not start" >&2
  cat "$work/openbox.txt" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb VY_TEST_WINDOW_MANAGER=openbox "$@"
exit $?
