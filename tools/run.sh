#!/usr/bin/env bash
# Sets up what is missing, builds, and starts Orvanel on your X11 session. On a machine without
# a display it says so and shows the agent working anyway on a private display: Xvfb with
# openbox and a tray host, the agent, and a sample window that the sample watcher moves; then
# it prints where the log and a screenshot are.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
# An optimised build of its own, beside the debug build that the tests use.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-release --parallel "$(nproc)" --target Orvanel orvanel_x11_testclient
agent=build-release/Orvanel.app/Contents/MacOS/Orvanel

if [ -n "${DISPLAY:-}" ] && xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; then
  exec "$agent" "$@"
fi

echo "There is no X11 display here (DISPLAY is unset or unreachable), so Orvanel cannot sit in"
echo "your tray. It is shown working on a private display instead."

work=$(mktemp -d "${TMPDIR:-/tmp}/orvanel-demo.XXXXXX")
pids=()
stop_all() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -TERM "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_all EXIT

wait_for() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -fbdir "$work" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 100 test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 100 xprop -root _NET_SUPPORTING_WM_CHECK
trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 100 xprop -root -f _NET_SYSTEM_TRAY_S0 0 _NET_SYSTEM_TRAY_S0 || sleep 1

# A home of its own, so the demonstration starts as a first launch and leaves yours untouched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
"$agent" >"$work/orvanel.log" 2>&1 &
agent_pid=$!
pids+=($agent_pid)
sleep 2

# The sample watcher of a first launch acts on the windows of the application named "Finder".
sample="$work/sample-window"
mkfifo "$sample"
build-release/tests/x11/orvanel_x11_testclient --name=finder --wm-class=finder,Finder \
  x=600 y=500 w=300 h=200 <"$sample" >"$work/sample-window.log" 2>&1 &
pids+=($!)
exec 4>"$sample"
wait_for 50 grep -q '^window ' "$work/sample-window.log"
client=$(awk '/^window /{print $2; exit}' "$work/sample-window.log")
# Where a window's contents lie on the screen (its frame adds openbox's title bar and border).
place_of() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF}
    END {printf "left %s, top %s, %sx%s", x, y, w, h}'
}
echo "activate $client" >&4
sleep 3
# Xvfb keeps its screen as an XWD image in the work folder; it becomes a PNG here.
python3 tools/xwd-to-png.py "$work/Xvfb_screen0" "$work/screenshot.png"
after=$(place_of "$client")

echo
echo "Orvanel ran on display $DISPLAY as a tray agent (process $agent_pid)."
# The watcher acts as soon as the window opens, so "before" is where the window asked to be.
before="left 600, top 500, 300x200"
echo "The sample watcher moves windows of \"Finder\" to left 11, top 11 (below the 24-pixel tray"
echo "panel). The sample window's contents:"
echo "  before (where it opened): $before"
echo "  after the watcher acted:  $after"
if [ "$before" = "$after" ]; then echo "  The window did not move: see the log."; fi
echo "Log:        $work/orvanel.log"
echo "Screenshot: $work/screenshot.png"
echo "Settings:   $XDG_CONFIG_HOME/Orvanel/com.tarvexsw.Orvanel.plist"
echo "quit" >&4
kill -TERM "$agent_pid"
wait "$agent_pid" && echo "Orvanel quit and saved its settings." || echo "Orvanel ended with status $?."
pids=("${pids[@]:0:3}")
