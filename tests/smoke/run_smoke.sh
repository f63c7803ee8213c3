#!/usr/bin/env bash
# Starts the real program under a virtual X server with a project package on
# its command line, waits for the project's window, asks it to quit with
# SIGTERM (which it treats like File > Quit) and checks that it ended cleanly,
# writing its preferences (with the project in Open Recent) on the way out.
# Usage: run_smoke.sh <voyent-binary>
set -u

bin="${1:?usage: run_smoke.sh <voyent-binary>}"
if ! command -v xwininfo >/dev/null; then
  echo "smoke: xwininfo is needed (scripts/deps.sh installs it)" >&2
  exit 1
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A copy, so that nothing the program does can touch the test data.
cp -r "$here/../data/two_trips.vyop" "$work/"
# A fresh home, so the user's own preferences are neither read nor changed.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

export SMOKE_BIN="$bin" SMOKE_LOG="$work/voyent.log" SMOKE_PROJECT="$work/two_trips.vyop"
"$here/../wm/run_on_xserver.sh" 1600x1200x24 bash -c '
  "$SMOKE_BIN" "$SMOKE_PROJECT" >"$SMOKE_LOG" 2>&1 &
  pid=$!
  # Up to 20 s for the project window, named after its package, to be mapped.
  found=""
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    if xwininfo -root -tree 2>/dev/null | grep -q "\"two_trips"; then found=1; break; fi
    sleep 0.2
  done
  if [ -z "$found" ]; then
    echo "smoke: no project window appeared" >&2
    xwininfo -root -tree >&2
    kill -KILL "$pid" 2>/dev/null
    wait "$pid"; echo "smoke: exit status $?" >&2
    exit 2
  fi
  # Let it run a while: it must not crash on its own.
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"; echo "smoke: the program ended by itself with status $?" >&2
    exit 3
  fi
  kill -TERM "$pid"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "smoke: the program did not quit within 10 s of SIGTERM" >&2
    kill -KILL "$pid"
    exit 4
  fi
  wait "$pid"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "smoke: exit status $status after SIGTERM" >&2
    exit 5
  fi
'
result=$?
if [ "$result" -ne 0 ]; then
  echo "--- program output ---" >&2
  cat "$SMOKE_LOG" >&2 2>/dev/null
  exit "$result"
fi

prefs="$XDG_CONFIG_HOME/Voyent Zozovo Vor prefs/preferences"
if ! grep -q "Version" "$prefs" 2>/dev/null || ! grep -q "two_trips.vyop" "$prefs"; then
  echo "smoke: quitting did not write $prefs with the project in Open Recent" >&2
  cat "$prefs" >&2 2>/dev/null
  cat "$SMOKE_LOG" >&2 2>/dev/null
  exit 6
fi
echo "smoke: started, opened the project given to it, quit cleanly"
