#!/usr/bin/env bash
# The Windows installer under Wine, in the prefix in $WINEPREFIX: a silent
# install per machine, the program started from where it was installed and
# its window seen, then a silent removal that leaves nothing behind.
# Usage: installer.sh <setup.exe> <xprobe>
set -euo pipefail
installer=$1
xprobe=$2
: "${WINEPREFIX:?a Wine prefix is needed}"
fail() { echo "FAIL: $*"; exit 1; }
drive_c=$WINEPREFIX/drive_c
app_dir="$drive_c/Program Files/Vizmora Simulator"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vizmora Simulator.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VizmoraSimulator'
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi' EXIT

# Every file of the prefix but Wine's own scratch places, to compare after.
snapshot() {
    (cd "$drive_c" && find . \( -path './windows' -o -iname 'temp' \) -prune -o -print | sort)
}
snapshot > "$WINEPREFIX/before"

wine "$installer" /S
wineserver -w
[ -f "$app_dir/vizmora-simulator.exe" ] || fail "the program is not in Program Files"
[ -f "$app_dir/platforms/qwindows.dll" ] || fail "the platform plugin is not installed"
[ -f "$app_dir/Uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start-menu entry"
echo "installed: $(cd "$app_dir" && find . -type f | wc -l) files in Program Files, a Start-menu entry"

registry=$(wine reg query "$key" | tr -d '\r')
for value in "DisplayName.*Vizmora Simulator" "DisplayVersion.*1\.0\.0\.0" \
             "Publisher.*The Vizmora Simulator team" "DisplayIcon.*vizmora-simulator\.exe" \
             "UninstallString.*Uninstall\.exe"; do
    grep -q "$value" <<<"$registry" || { echo "$registry"; fail "Apps & Features entry lacks $value"; }
done
echo "Apps & Features: name, version 1.0.0.0, publisher, icon, uninstaller"

wine "C:\\Program Files\\Vizmora Simulator\\vizmora-simulator.exe" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vizmora Simulator$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "installed program's window: $WIDTH x $HEIGHT"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "window is $WIDTH x $HEIGHT"
"$xprobe" close "$window"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "the installed program ended with $status"

# The uninstaller copies itself away and runs from there; wait for it.
wine "C:\\Program Files\\Vizmora Simulator\\Uninstall.exe" /S
wineserver -w
[ ! -e "$app_dir" ] || { find "$app_dir"; fail "files left in Program Files"; }
[ ! -e "$shortcut" ] || fail "the Start-menu entry is left"
if wine reg query "$key" >/dev/null 2>&1; then fail "the Apps & Features entry is left"; fi
snapshot > "$WINEPREFIX/after"
diff "$WINEPREFIX/before" "$WINEPREFIX/after" || fail "the prefix differs after removal"
echo "removed: no file, shortcut or registry entry left"
echo "PASS"
