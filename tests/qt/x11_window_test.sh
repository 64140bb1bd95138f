#!/bin/sh
# The desktop program on a real X server with a window manager (Xvfb and
# openbox): every usual way of closing it, and its window being destroyed by
# another program, end the process with code 0 within 0.3 s; the help
# overlay covers the screen below the menu bar in black and the window comes
# back to its place afterwards.
#   x11_window_test.sh K2PAL   (exit 77: the X tools are missing, skipped)
set -u
k2pal=$1

for tool in xvfb-run openbox xdotool xwininfo xprop import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

if [ -z "${K2PAL_X11_SESSION:-}" ]; then
    K2PAL_X11_SESSION=1 exec xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/k2pal-x11-XXXXXX")
openbox >/dev/null 2>&1 &
wm=$!
# The window manager is ready once it names itself on the root window.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
failures=0
pid=
trap 'kill $wm 2>/dev/null; [ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the editor and waits for its window to be shown and focused.
start() {
    "$k2pal" >"$work/k2pal.log" 2>&1 &
    pid=$!
    window=
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^Kestrane 2 Palette Editor$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    if [ -z "$window" ]; then
        fail "no window appeared"
        kill "$pid"
        wait "$pid" 2>/dev/null
        pid=
        return 1
    fi
    for _ in $(seq 20); do
        xdotool windowactivate --sync "$window" >/dev/null 2>&1
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && break
        sleep 0.1
    done
    sleep 0.3
}

# Waits at most 5 s for the editor to end; says how long it took from now.
ended_within() {
    limit=$1 what=$2
    begin=$(now_ms)
    for _ in $(seq 500); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.005
    done
    took=$(($(now_ms) - begin))
    if kill -0 "$pid" 2>/dev/null; then
        fail "$what: still running after 5 s"
        kill "$pid"
        wait "$pid" 2>/dev/null
        return
    fi
    wait "$pid"
    code=$?
    pid=
    echo "$what: ended in $took ms, exit code $code"
    [ "$code" -eq 0 ] || fail "$what: exit code $code"
    [ "$took" -le "$limit" ] || fail "$what: took $took ms"
}

# A key held for 0.1 s, as a hand does: the editor polls every 15 ms.
hold() { xdotool keydown "$@"; sleep 0.1; xdotool keyup "$@"; }

# Each way: what ends the editor.
for way in close-button palette-exit destroyed; do
    start || continue
    case $way in
    close-button)
        # The window manager's close (openbox's Alt+F4 is its frame's close).
        xdotool key alt+F4 ;;
    palette-exit)
        # Palette>Exit through the menu bar's mnemonics.
        xdotool key alt+p; sleep 0.3; xdotool key x ;;
    destroyed)
        xdotool windowclose "$window" ;;
    esac
    ended_within 300 "$way"
done

# The help overlay.
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width/ {w=$2} /Height/ {h=$2} END {print x, y, w, h}'; }
pixel_colours() { convert "$work/screen.png" -crop "$1" +repage -format %c histogram:info:- | awk '{print $3}' | sort -u | tr '\n' ' '; }
if start; then
    xdotool windowmove "$window" 200 100
    sleep 0.5
    before=$(geometry)
    xdotool keydown ctrl; hold F1; xdotool keyup ctrl
    sleep 1
    import -window root "$work/screen.png"
    [ "$(geometry)" = "0 0 1280 800" ] || fail "help: the window is at $(geometry), not over the screen"
    xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN || fail "help: not full screen"
    # Below the menu bar (at most 40 rows high) both edges are black to the
    # bottom, and so are the bottom rows across the whole width.
    for strip in 1x760+0+40 1x760+1279+40 1280x40+0+760; do
        colours=$(pixel_colours "$strip")
        [ "$colours" = "#000000 " ] || fail "help: strip $strip shows $colours"
    done
    hold Escape
    sleep 1
    [ "$(geometry)" = "$before" ] || fail "help: the window came back at $(geometry), not $before"
    xdotool key alt+p; sleep 0.3; xdotool key x
    ended_within 5000 "exit after help"
fi

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
