#!/usr/bin/env bash
# Starts the program. With a display it simply runs. Without one (a server, a
# container, CI) it says so, runs the program on a virtual display (Xvfb),
# saves a screenshot of the main window once it is up, and ends the program
# the way closing its window does (SIGTERM), so its settings are saved.
set -euo pipefail

program="$1"
screenshot="${2:-build/screenshot.png}"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null; then
        echo "No display, and '$tool' is missing: run 'make deps' first." >&2
        exit 1
    fi
done

echo "No display found: running the program on a virtual display (Xvfb) to take a screenshot."

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(cat "$work/display")"

"$program" &
program_pid=$!

if ! window="$(timeout 30 xdotool search --sync --onlyvisible --name 'Quorvane' | head -n 1)" || [ -z "$window" ]; then
    echo "The main window did not appear within 30 s." >&2
    exit 1
fi
# Give the window a moment to finish its first painting.
sleep 2
mkdir -p "$(dirname "$screenshot")"
import -window "$window" "$screenshot"
echo "Screenshot of the main window: $screenshot"

kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
if [ "$status" -ne 0 ]; then
    echo "The program ended with status $status." >&2
    exit 1
fi

# The settings file sits beside the program, or in the user's configuration
# folder when the program's folder is not writable.
settings="$(dirname "$program")/软件配置.ini"
if [ ! -f "$settings" ]; then
    settings="${XDG_CONFIG_HOME:-$HOME/.config}/QuorvaneParlomi/软件配置.ini"
fi
if [ -f "$settings" ]; then
    echo "Settings saved: $settings"
else
    echo "No settings file was written." >&2
    exit 1
fi
