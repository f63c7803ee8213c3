#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, so tests that CTest starts
# side by side never share a display. With --openbox a window manager frames
# the windows as on a desktop: a title bar and borders that the program
# learns of only after its window is shown. The command gets DISPLAY,
# QT_QPA_PLATFORM=xcb and, under openbox, VY_TEST_WINDOW_MANAGER=openbox.
# Usage: run_on_xserver.sh [--openbox] <WxHxD> <command> [arguments...]
set -u
manager=""
if [ "${1:-}" = --openbox ]; then
  manager=openbox
  shift
fi
screen="${1:?usage: run_on_xserver.sh [--openbox] <WxHxD> <command> [arguments...]}"
shift

. "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"
xserver_remove="$(mktemp -d)"
xserver_start run_on_xserver "$screen" "$xserver_remove" $manager || exit 1

if [ -n "$manager" ]; then
  export VY_TEST_WINDOW_MANAGER="$manager"
fi
QT_QPA_PLATFORM=xcb "$@"
