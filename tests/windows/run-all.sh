#!/usr/bin/env bash
# The Windows build's tests under Wine, on the X server in $DISPLAY; run by
# scripts/test-windows after it has built everything.
# Usage: tests/windows/run-all.sh [extra ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${VIZMORA_WINDOWS_BUILD_DIR:-build-windows}
qt_prefix=$(scripts/build-windows-qt 2>/dev/null | tail -n 1)
version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -n 1)
exe="$PWD/$build_dir/dist/Vizmora Simulator/vizmora-simulator.exe"
installer=$PWD/$build_dir/vizmora-simulator-$version-windows-x64-setup.exe
step() { echo; echo "== $*"; }

step "a Wine prefix"
source tests/windows/wineprefix.sh
wine --version

step "the manifest and resources of the executable"
tests/windows/manifest.sh "$exe"

step "the QtTest suites under Wine"
ctest --test-dir "$build_dir" --output-on-failure --timeout 300 "$@"

step "the shipped folder's executable on the X server, driven from outside"
VIZMORA_LAUNCHER=wine VIZMORA_CENTRE_SLACK=16 tests/app/e2e.sh "$exe" "$build_dir/host/tests/app/vizmora_xprobe"

step "the information windows under a window manager, on an X server of their own"
scripts/with-display --own env VIZMORA_LAUNCHER=wine \
    tests/app/windowstates.sh "$exe" "$build_dir/host/tests/app/vizmora_xprobe"

step "the installer: installed silently, started, removed"
tests/windows/installer.sh "$installer" "$build_dir/host/tests/app/vizmora_xprobe"

step "achieved timer periods under Wine"
WINEQT_QPA_PLATFORM=offscreen wine "$build_dir/timer-periods.exe" 200
