#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" RelWithDebInfo
export QT_QPA_PLATFORM=offscreen
cd "$root/build/RelWithDebInfo"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
