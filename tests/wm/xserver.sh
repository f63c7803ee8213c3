# Sourced by every script that runs tests on a virtual X server of its own:
# tests/wm/run_on_xserver.sh (the CTest entries that need a window server), the
# smoke test and the end-to-end suite. One place starts and stops the servers,
# so tests that CTest starts side by side never share a display.

# start_xvfb <WxHxD> <log file>: starts Xvfb, sets xvfb to its process and
# exports DISPLAY; returns 1 when it did not start. The display number is
# picked at random from a high range: a number chosen by lock files alone
# could be served by an X server of another test run that shares the
# machine's abstract socket namespace. The server is ours only when its lock
# file names our process: two runs that drew the same number at once would
# otherwise both take the server that won. The server never resets, so the
# probe that finds it ready cannot leave it regenerating as the next client
# connects.
start_xvfb() {
  local screen="$1" log="$2" n
  for _ in $(seq 1 10); do
    n=$((RANDOM % 20000 + 1000))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb=$!
    for _ in $(seq 1 50); do
      kill -0 "$xvfb" 2>/dev/null || break
      xvfb_answers "$n" && break
      sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && xvfb_answers "$n"; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=""
  done
  return 1
}

# xvfb_answers <n>: display n is served by the Xvfb process $xvfb.
xvfb_answers() {
  [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")" = "$xvfb" ] &&
    xdpyinfo -display ":$1" >/dev/null 2>&1
}

# start_openbox <config folder> <log file>: starts openbox with its own default
# settings (whatever the user running the tests has set) on $DISPLAY, and sets
# wm to its process once it has announced itself on the root window; returns 1
# when it did not start. On a loaded machine its first connection has been
# seen to fail, so it gets three tries.
start_openbox() {
  local config="$1" log="$2"
  for _ in 1 2 3; do
    XDG_CONFIG_HOME="$config" openbox --sm-disable >"$log" 2>&1 &
    wm=$!
    for _ in $(seq 1 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.1
    done
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    wm=""
  done
  return 1
}

# xserver_start <who> <WxHxD> <log folder> [openbox]: starts a virtual X server
# (with openbox framing its windows when asked) that ends with the calling
# script, and exports DISPLAY. When something does not start it says so,
# prefixed with <who>, with that server's log, and returns 1. A folder named
# in xserver_remove is removed at the end too.
xserver_start() {
  local who="$1" screen="$2" logs="$3" manager="${4:-}" tool
  xvfb=""
  wm=""
  trap xserver_stop EXIT
  for tool in Xvfb xdpyinfo ${manager:+"$manager" xprop}; do
    if ! command -v "$tool" >/dev/null; then
      echo "$who: $tool is needed (scripts/deps.sh installs it)" >&2
      return 1
    fi
  done
  if ! start_xvfb "$screen" "$logs/xvfb.txt"; then
    echo "$who: Xvfb did not start" >&2
    cat "$logs/xvfb.txt" >&2
    return 1
  fi
  [ -z "$manager" ] && return 0
  if [ "$manager" != openbox ]; then
    echo "$who: no window manager $manager here (openbox is)" >&2
    return 1
  fi
  if ! start_openbox "$logs/openbox-config" "$logs/openbox.txt"; then
    echo "$who: openbox did not start" >&2
    cat "$logs/openbox.txt" >&2
    return 1
  fi
}

xserver_stop() {
  [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  [ -n "${xserver_remove:-}" ] && rm -rf "$xserver_remove"
  return 0
}
