#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the desktop entry
# names the program's icon and that the icon lands in the hicolor theme.
# Usage: check_install.sh <build folder>
set -euo pipefail
build="${1:?usage: check_install.sh <build folder>}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop="$prefix/share/applications/voyent.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/voyent.svg"
grep -qx 'Icon=voyent' "$desktop" || { echo "install: $desktop has no Icon=voyent" >&2; exit 1; }
[ -s "$icon" ] || { echo "install: no icon at $icon" >&2; exit 1; }
[ -x "$prefix/bin/voyent" ] || { echo "install: no program in $prefix/bin" >&2; exit 1; }
echo "install: program, desktop entry and its icon are installed"
