#!/bin/sh
# The desktop program on a real X server with a window manager (Xvfb and
# openbox): every usual way of closing it, and its window being destroyed by
# another program, end the process with code 0; the help overlay covers the
# screen below the menu bar in black and the window comes back to its place
# afterwards. Every wait is for a condition, with a generous limit; how soon
# the program ends is measured by bench/exit-time.
#   x11_window_test.sh K2PAL   (exit 77: the X tools are missing, skipped)
set -u
k2pal=$1

for tool in Xvfb openbox xdotool xwininfo xprop import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

failures=0
pid=
xvfb=
wm=
work=$(mktemp -d "${TMPDIR:-/tmp}/k2pal-x11-XXXXXX")
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; [ -n "$wm" ] && kill $wm 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs the command until it succeeds, every 0.05 s, for at most the given
# seconds; fails when it never does.
wait_for() {
    seconds=$1
    shift
    tries=$((seconds * 20))
    while ! "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || return 1
        sleep 0.05
    done
}

# A display of our own: the server picks a free number and names it.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for 30 test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
openbox >/dev/null 2>&1 &
wm=$!
# The window manager is ready once it names itself on the root window.
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 30 wm_ready || { echo "openbox did not start"; exit 1; }

shown_window() { window=$(xdotool search --onlyvisible --name '^Kestrane 2 Palette Editor$' 2>/dev/null | head -1); [ -n "$window" ]; }
active() { xdotool windowactivate --sync "$window" >/dev/null 2>&1; [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
# The client area drawn: the swatches and the scene, many colours.
drawn() { [ "$(import -window "$window" -format %k info:- 2>/dev/null)" -gt 100 ]; }

# Starts the editor and waits for its window to be shown, drawn and focused.
start() {
    "$k2pal" >"$work/k2pal.log" 2>&1 &
    pid=$!
    window=
    missing=
    if ! wait_for 30 shown_window; then missing="shown"
    elif ! wait_for 30 drawn; then missing="drawn"
    elif ! wait_for 30 active; then missing="given the focus"
    fi
    if [ -n "$missing" ]; then
        fail "no window came up (not $missing after 30 s): $(cat "$work/k2pal.log")"
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        pid=
        return 1
    fi
}

running() { kill -0 "$pid" 2>/dev/null; }
# Waits (generously) for the editor to end and checks its exit code.
ended() {
    what=$1
    if ! wait_for 30 eval '! running'; then
        fail "$what: still running after 30 s"
        kill "$pid"
        wait "$pid" 2>/dev/null
        pid=
        return
    fi
    wait "$pid"
    code=$?
    pid=
    echo "$what: ended, exit code $code"
    [ "$code" -eq 0 ] || fail "$what: exit code $code"
}

# One more window of the editor's is shown than before: a menu opened.
menu_open() { [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt "$1" ]; }
palette_exit() {
    windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)
    xdotool key alt+p
    wait_for 30 menu_open "$windows" || fail "the Palette menu did not open"
    xdotool key x
}

# Each way: what ends the editor.
for way in close-button palette-exit destroyed; do
    start || continue
    case $way in
    close-button)
        # The window manager's close (openbox's Alt+F4 is its frame's close).
        xdotool key alt+F4 ;;
    palette-exit)
        # Palette>Exit through the menu bar's mnemonics.
        palette_exit ;;
    destroyed)
        xdotool windowclose "$window" ;;
    esac
    ended "$way"
done

# The help overlay.
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
at() { [ "$(geometry)" = "$1" ]; }
moved() { [ "$(geometry)" != "$1" ]; }
pixel_colours() { convert "$work/screen.png" -crop "$1" +repage -format %c histogram:info:- | awk '{print $3}' | sort -u | tr '\n' ' '; }
full_screen() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
# Below the menu bar (at most 40 rows high) both edges are black to the
# bottom, and so are the bottom rows across the whole width.
help_shown() {
    at "0 0 1280 800" && full_screen || return 1
    import -window root "$work/screen.png" || return 1
    for strip in 1x760+0+40 1x760+1279+40 1280x40+0+760; do
        [ "$(pixel_colours "$strip")" = "#000000 " ] || return 1
    done
}
if start; then
    placed=$(geometry)
    xdotool windowmove "$window" 200 100
    wait_for 30 moved "$placed" || fail "the window did not move"
    before=$(geometry)
    # The keys are held until the editor has acted on them, as a hand
    # holds them; it polls every 15 ms.
    xdotool keydown ctrl keydown F1
    wait_for 30 help_shown || fail "help: the window is at $(geometry), full screen: $(full_screen && echo yes || echo no), not black below the menu bar"
    xdotool keyup F1 keyup ctrl
    xdotool keydown Escape
    wait_for 30 at "$before" || fail "help: the window came back at $(geometry), not $before"
    xdotool keyup Escape
    palette_exit
    ended "exit after help"
fi

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
