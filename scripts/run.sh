#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts Voyent Zozovo Vor.
# Any arguments are project packages to open.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" Release voyent
exec "$root/build/Release/app/voyent" "$@"
