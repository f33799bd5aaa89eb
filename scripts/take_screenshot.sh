#!/usr/bin/env bash
# Starts the program under a virtual X server, waits for the connection window
# and saves a screenshot of the screen. It uses only what is installed and
# builds nothing. Usage: take_screenshot.sh PROGRAM PICTURE
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 PROGRAM PICTURE" >&2
    exit 64
fi
program=$1
picture=$2
if [ ! -x "$program" ]; then
    echo "no program at $program" >&2
    exit 1
fi
# Exit status 77: a tool is not installed (the test suite counts it as skipped).
for tool in Xvfb xauth xwininfo import; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (scripts/setup.sh installs it)" >&2
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A free display number, with its own authority file. Another server may take
# the number between the look and the start, or still hold it while it shuts
# down: then the next number is tried.
export XAUTHORITY="$work/Xauthority"
touch "$XAUTHORITY"
display=99
started=""
for _ in $(seq 3); do
    while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
        display=$((display + 1))
    done
    xauth -f "$XAUTHORITY" add ":$display" . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
    Xvfb ":$display" -screen 0 1024x768x24 -auth "$XAUTHORITY" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display"
    # Generous waits: the suite starts this beside many busy test programs.
    for _ in $(seq 300); do
        if xwininfo -root >/dev/null 2>&1; then
            started=yes
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$started" ] && break
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    display=$((display + 1))
done
if [ -z "$started" ]; then
    echo "no virtual X server would start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

# The program's options go to a folder of their own, not the user's.
export XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=xcb
"$program" >"$work/program.log" 2>&1 &
program_pid=$!

name=$(basename "$program")
shown=""
for _ in $(seq 300); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\" $name \""; then
        shown=yes
        break
    fi
    sleep 0.1
done
if [ -z "$shown" ]; then
    echo "the connection window did not appear" >&2
    cat "$work/program.log" >&2
    exit 1
fi
sleep 1  # let it paint
import -window root "$picture"
echo "screenshot: $picture"
