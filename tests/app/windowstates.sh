#!/usr/bin/env bash
# The information windows under a real window manager, left by a person as a
# person leaves windows: moved, maximised, minimised, closed. Choosing a
# window's menu command again keeps a visible window where it is, as large as
# it is and in its state; brings a minimised one back as it was before; and
# shows a help window that was closed while maximised maximised again.
# Usage: windowstates.sh <vizmora-simulator> <xprobe>
# Needs an X server of its own (scripts/with-display --own), as it starts a
# window manager (JWM) on it. $VIZMORA_LAUNCHER, when set, is the command that
# runs the program (wine, for the Windows build).
set -euo pipefail
program=$1
xprobe=$2
launcher=${VIZMORA_LAUNCHER:-}
[ -n "${DISPLAY:-}" ] || { echo "no X server (DISPLAY is not set)"; exit 1; }
work=$(mktemp -d)
pid="" wm=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
step() { echo "-- $*"; }

# Focus follows clicks, as on the usual desktops; no panel takes screen space.
cat > "$work/jwmrc" <<'EOF'
<?xml version="1.0"?>
<JWM><FocusModel>click</FocusModel></JWM>
EOF
jwm -f "$work/jwmrc" &
wm=$!
echo "window manager: $("$xprobe" wm)"

# A window's client area on the screen and its states, as one line:
# "x y width height STATE...": ICONIC when the window manager has minimised
# it, then the EWMH states but for the focus, which moves with the clicks,
# and HIDDEN, which Wine may leave behind on a window it has shown again.
look() {
    local states
    states=$("$xprobe" state "$1" \
        | grep -v -e '^NORMAL$' -e '^WITHDRAWN$' -e '^FOCUSED$' -e '^HIDDEN$' -e '^end$' \
        | sort | tr '\n' ' ')
    echo "$("$xprobe" geometry "$1") ${states% }" | sed 's/ $//'
}
# Waits up to five seconds for a window to look as `expected`.
expect_look() {
    local window=$1 expected=$2 what=$3 got=""
    for _ in $(seq 100); do
        got=$(look "$window")
        [ "$got" = "$expected" ] && return 0
        sleep 0.05
    done
    fail "$what: '$got', expected '$expected'"
}
# The window keeps looking as `expected` for a second: nothing changes late.
expect_kept() {
    local window=$1 expected=$2 what=$3 got=""
    expect_look "$window" "$expected" "$what"
    for _ in $(seq 10); do
        sleep 0.1
        got=$(look "$window")
        [ "$got" = "$expected" ] || fail "$what: became '$got', expected '$expected'"
    done
}
# Waits for the state of a window to be `expected` (its place aside) and
# prints how the window looks then.
await_state() {
    local window=$1 expected=$2 what=$3 got=""
    for _ in $(seq 100); do
        got=$(look "$window")
        [ "$(echo "$got" | cut -d' ' -f5-)" = "$expected" ] && { echo "$got"; return 0; }
        sleep 0.05
    done
    fail "$what: '$got', expected the state '$expected'"
}
shown() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

step "start-up"
$launcher "$program" &
pid=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vizmora Simulator$' | head -n 1)
read -r wx wy _ < <("$xprobe" geometry "$main")

# Chooses the menu item below a menu title of the main window, which is first
# brought to the front: a maximised window may cover its menu bar.
choose() {
    xdotool windowactivate --sync "$main"
    xdotool mousemove $((wx + $1)) $((wy + 8)) click 1
    sleep 0.3
    xdotool key Down Return
}
choose_about() { choose 27; }
choose_help() { choose 73; }
await_window() {
    local title=$1 window=""
    for _ in $(seq 100); do
        window=$(shown "$title")
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.05
    done
    fail "no window '$title' came up"
}

step "a moved help window is neither moved nor resized by the command"
choose_help
help=$(await_window Help)
first=$(await_state "$help" "" "the new help window")
xdotool windowmove "$help" 60 40
for _ in $(seq 100); do
    [ "$(look "$help")" != "$first" ] && break
    sleep 0.05
done
moved=$(look "$help")
[ "$moved" != "$first" ] || fail "the help window did not move"
choose_help
expect_kept "$help" "$moved" "moved help window after the command"

step "a maximised help window stays maximised"
"$xprobe" maximise "$help"
maximised=$(await_state "$help" "MAXIMIZED_HORZ MAXIMIZED_VERT" "help window maximised")
choose_help
expect_kept "$help" "$maximised" "maximised help window after the command"

step "a minimised help window comes back maximised, where it was"
"$xprobe" minimise "$help"
await_state "$help" "ICONIC MAXIMIZED_HORZ MAXIMIZED_VERT" "help window minimised" > /dev/null
choose_help
expect_kept "$help" "$maximised" "minimised help window after the command"

step "a help window closed while maximised comes back maximised"
"$xprobe" close "$help"
for _ in $(seq 100); do
    [ -z "$(shown Help)" ] && break
    sleep 0.05
done
[ -z "$(shown Help)" ] || fail "the help window did not close"
choose_help
help=$(await_window Help)
expect_kept "$help" "$maximised" "reopened help window"

step "a moved about window stays; a minimised one comes back where it was"
choose_about
about=$(await_window 'About Vizmora simulator')
first=$(await_state "$about" "" "the new about window")
xdotool windowmove "$about" 30 30
for _ in $(seq 100); do
    [ "$(look "$about")" != "$first" ] && break
    sleep 0.05
done
moved=$(look "$about")
[ "$moved" != "$first" ] || fail "the about window did not move"
choose_about
expect_kept "$about" "$moved" "moved about window after the command"
"$xprobe" minimise "$about"
await_state "$about" "ICONIC" "about window minimised" > /dev/null
choose_about
expect_kept "$about" "$moved" "minimised about window after the command"

[ "$(xdotool search --onlyvisible --name '^Help$' | wc -l)" = 1 ] || fail "not one help window"
[ "$(xdotool search --onlyvisible --name '^About Vizmora simulator$' | wc -l)" = 1 ] \
    || fail "not one about window"
"$xprobe" close "$main"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program still runs after its main window closed"
pid=""
echo "PASS"
