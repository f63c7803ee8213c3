#!/usr/bin/env bash
# Runs one end-to-end scenario against the real program: a virtual X server
# (on a display number of its own, so scenarios run side by side), a private
# D-Bus session with the accessibility bus, and a fresh home and config
# folder. A failing step leaves its screenshot, the accessible tree and the
# program's output in <output folder>.
# Usage: run_e2e.sh <voyent-binary> <scenario> <output folder>
set -u
bin="${1:?usage: run_e2e.sh <voyent-binary> <scenario> <output folder>}"
scenario="${2:?scenario}"
out="${3:?output folder}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

for tool in dbus-run-session xdotool ffmpeg ffprobe; do
  if ! command -v "$tool" >/dev/null; then
    echo "e2e: $tool is needed (scripts/deps.sh installs it)" >&2
    exit 1
  fi
done
if ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
  echo "e2e: Debian's python3-gi and gir1.2-atspi-2.0 are needed (scripts/deps.sh installs them)" >&2
  exit 1
fi

rm -rf "$out"
mkdir -p "$out/work"
work="$(cd "$out/work" && pwd)"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 PYTHONDONTWRITEBYTECODE=1
# A scenario may ask for a screen size with a line SCREEN = "WxHxD".
declared="$(sed -n 's/^SCREEN = "\(.*\)"$/\1/p' "$here/scenarios/$scenario.py" 2>/dev/null)"
screen="${E2E_SCREEN:-${declared:-1280x1024x24}}"

# A scenario may ask for a window manager, which frames the program's windows
# as a desktop does, with a line WINDOW_MANAGER = "openbox".
manager="$(sed -n 's/^WINDOW_MANAGER = "\(.*\)"$/\1/p' "$here/scenarios/$scenario.py" 2>/dev/null)"
. "$here/../wm/xserver.sh"
xserver_start e2e "$screen" "$out" $manager || exit 1

dbus-run-session -- /usr/bin/python3 "$here/e2e.py" "$bin" "$scenario" "$out" \
  2> >(grep -v -e 'dbus-daemon\[' >&2) | grep -v 'SpiRegistry daemon'
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ]; then
  echo "e2e: scenario $scenario failed; its screenshot and the program's output are in $out" >&2
fi
exit "$status"
