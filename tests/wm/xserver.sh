# Sourced by the scripts that run tests on a virtual X server of their own.

# start_xvfb <WxHxD> <log file>: starts Xvfb, sets xvfb to its process and
# exports DISPLAY; returns 1 when it did not start. The display number is
# picked at random from a high range: a number chosen by lock files alone
# could be served by an X server of another test run that shares the
# machine's abstract socket namespace. The server never resets, so the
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
      xdpyinfo -display ":$n" >/dev/null 2>&1 && break
      sleep 0.1
    done
    if kill -0 "$xvfb" 2>/dev/null && xdpyinfo -display ":$n" >/dev/null 2>&1; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=""
  done
  return 1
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
