#!/usr/bin/env bash
# The real program in a real X server, driven from outside as a person drives
# it: clicks and keys through xdotool, the result read back from the screen.
# One session: start-up, Start, the colour cycle, grow and shrink, Stop, the
# side, the period typed into the speed field, the two information windows,
# and the close of the main window.
# Usage: e2e.sh <vizmora-simulator> <xprobe>
# $VIZMORA_LAUNCHER, when set, is the command that runs the program (wine, for
# the Windows build). $VIZMORA_CENTRE_SLACK is how far down the window may lie
# from the centre (default 1 pixel): Wine with no window manager centres the
# frame it expects one to draw, then shows the client area alone.
set -euo pipefail
program=$1
xprobe=$2
launcher=${VIZMORA_LAUNCHER:-}
centre_slack=${VIZMORA_CENTRE_SLACK:-1}
[ -n "${DISPLAY:-}" ] || { echo "no X server (DISPLAY is not set)"; exit 1; }
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
step() { echo "-- $*"; }

# Clicks at a point of the main window, then moves the pointer off the window
# so that no tooltip comes up over what is read back.
click() {
    xdotool mousemove $((wx + $1)) $((wy + $2)) click 1
    xdotool mousemove 0 0
}

# The paint box lies below the 25-pixel menu bar and the 120-pixel control
# bar, and is 800 x 410 at the window's first size.
box_x=0 box_y=145 box_w=800 box_h=410
# Where the overlay differs from the photograph, in paint box pixels.
overlay() { "$xprobe" diffbox $((wx + box_x)) $((wy + box_y)) $box_w $box_h "$work/photo"; }
# Waits up to two seconds (two ticks at the slowest period used here) for
# the overlay to cover `expected`.
expect_overlay() {
    local expected=$1 what=$2 got=""
    for _ in $(seq 40); do
        got=$(overlay)
        [ "$got" = "$expected" ] && return 0
        sleep 0.05
    done
    fail "$what: overlay at '$got', expected '$expected'"
}

# Watches one pixel and prints the mean time between colour changes in
# milliseconds; fails unless the colours follow red, lime, blue.
colour_period() {
    local x=$1 y=$2 ms=$3
    "$xprobe" watch "$x" "$y" "$ms" > "$work/watch"
    awk '
        BEGIN { next_of["ff0000"] = "00ff00"; next_of["00ff00"] = "0000ff"; next_of["0000ff"] = "ff0000" }
        NR > 1 && next_of[previous] != $2 { print "colour " previous " followed by " $2 > "/dev/stderr"; bad = 1 }
        NR == 1 && !($2 in next_of) { print "colour " $2 " is not a frame colour" > "/dev/stderr"; bad = 1 }
        { if (NR == 2) first = $1; last = $1; previous = $2; n = NR }
        END { if (bad || n < 4) exit 1; printf "%d\n", (last - first) / (n - 2) }
    ' "$work/watch" || { cat "$work/watch"; fail "the colours do not cycle red, lime, blue"; }
}
expect_period() {
    local period
    period=$(colour_period $((wx + box_x + 410)) $((wy + box_y + 142)) "$1")
    echo "colour period $period ms"
    [ "$period" -ge "$2" ] && [ "$period" -le "$3" ] || fail "colour period $period ms, expected $2 to $3"
}

visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort -u; }
window_count() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

step "start-up shows the main window alone, centred"
$launcher "$program" &
pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vizmora Simulator$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$main")"
wx=$X wy=$Y
echo "main window at $wx,$wy, $WIDTH x $HEIGHT on $screen_w x $screen_h"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "main window is $WIDTH x $HEIGHT"
[ $((wx - (screen_w - 800) / 2)) -ge -1 ] && [ $((wx - (screen_w - 800) / 2)) -le 1 ] \
    && [ $((wy - (screen_h - 600) / 2)) -ge -1 ] && [ $((wy - (screen_h - 600) / 2)) -le "$centre_slack" ] \
    || fail "main window not centred"
# Until the first Start the paint box shows the photograph alone, also while
# the timer ticks; that picture is the reference for everything below.
sleep 0.5
"$xprobe" grab $((wx + box_x)) $((wy + box_y)) $box_w $box_h "$work/photo"
sleep 1.2
[ "$(overlay)" = none ] || fail "the photograph changed before Start"
[ "$(visible_windows | wc -l)" = 1 ] || fail "more than the main window is shown at start"

step "Start shows the blind spot at its place, cycling its colours every 50 ms"
click 107 84
# The blind spot's pixels in the left frame lie in columns 2 to 15 and rows 5
# to 27 of the frame, whose corner is at (400, 125).
expect_overlay "402 130 415 152" "blind spot"
expect_period 1500 30 80

step "+ grows the disturbance to the first aura stage, - shrinks it back"
click 431 84
expect_overlay "400 125 438 196" "aura stage 1 (39 x 72)"
click 495 84
expect_overlay "402 130 415 152" "blind spot after -"

step "Stop clears the overlay at the next tick"
click 288 84
expect_overlay none "after Stop"

step "the right side shows the mirrored blind spot"
click 625 91
click 107 84
expect_overlay "403 130 416 152" "right blind spot"

step "a period typed into the speed field: 200 ms, then a fourth digit gives 50 ms"
# Ctrl+A types a character the field drops; Home and Shift+End select.
click 717 89
# No window manager runs here to give the clicked window the keyboard: Qt on
# X11 takes it itself, a program under Wine waits for it to be given.
xdotool windowfocus --sync "$main"
xdotool key Home shift+End type 200
expect_period 2000 150 260
xdotool key End type 0
expect_period 1500 30 80

step "the about and help windows open from the menus, once each"
for _ in 1 2; do
    click 27 8
    xdotool key Down Return
    sleep 0.3
done
for _ in 1 2; do
    click 73 8
    xdotool key Down Return
    sleep 0.3
done
[ "$(window_count 'About Vizmora simulator')" = 1 ] || fail "not one about window"
[ "$(window_count 'Help')" = 1 ] || fail "not one help window"
[ "$(visible_windows | wc -l)" = 3 ] || fail "not three windows shown"

step "closing the main window ends the program with 0, the others with it"
"$xprobe" close "$main"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program still runs after its main window closed"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "exit code $status"
echo "PASS"
