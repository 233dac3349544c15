#!/usr/bin/env bash
# Uses the real lorvenix window the way a person does, under Xvfb with xdotool:
# types the file names, reads a recording of two tape files made by our own
# Write command, renames the first row in the grid, exports a disk image and
# writes a tape back, answering the program's message boxes. A screenshot of the
# window is kept after each step; the files on disk are checked at the end.
# Usage: person.sh BIN_DIR SAMPLE_FIAD SHOT_DIR
set -euo pipefail

bin=$(cd "$1" && pwd)
sample=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shots=$3
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
rm -f "$shots"/*.png

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The program keeps its settings beside itself: run a copy in the work folder,
# so the test neither reads nor changes the build's settings file.
mkdir -p "$work/bin" "$work/run"
cp "$bin/lorvenix" "$work/bin/"
export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# The recording: two tape files, each written by lorvenix-cli from a FIAD file,
# the second one's samples appended behind the first one's.
cd "$work/run"
cp "$sample" first.fiad
{ printf 'SECOND    \0\0\1\0\0\1\0'; head -c 111 /dev/zero; head -c 256 /dev/urandom; } > second.fiad
"$bin/lorvenix-cli" write first.fiad one.wav >/dev/null
"$bin/lorvenix-cli" write second.fiad two.wav >/dev/null
{ cat one.wav; tail -c +45 two.wav; } > tape.wav

# A display of our own: Xvfb picks a free number and tells it on fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

"$work/bin/lorvenix" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name 'Lorvenix V3.1' | head -n1)
[ -n "$win" ] || fail "the window did not appear"

step=0
shot() {
  step=$((step + 1))
  import -window "$win" "$shots/$(printf '%02d' $step)-$1.png"
}
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.3; }
# Replaces the text of the edit field under (x, y).
type_into() {
  click "$1" "$2"
  xdotool key ctrl+a
  xdotool type --delay 20 "$3"
  sleep 0.2
}
# Waits for a message box whose title matches, checks nothing else is open,
# and presses its default button.
answer() {
  local box
  box=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | grep -v "^$win\$" | head -n1) ||
    fail "no message box '$1'"
  sleep 0.3
  import -window "$box" "$shots/$(printf '%02d' $step)-box-$2.png"
  xdotool key Return
  for _ in $(seq 50); do xdotool search --onlyvisible --name "$1" | grep -qx "$box" || return 0; sleep 0.1; done
  fail "message box '$1' did not close"
}
wait_for() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done; fail "timed out: $1"; }

sleep 0.5
shot start

type_into 200 18 "tape.wav"
type_into 200 42 "GAMES"
type_into 200 66 "disk.dsk"
shot names

click 45 388 # Read
answer '^Lorvenix$' done
wait_for '[ -f GAMES1 ] && [ -f GAMES2 ]'
shot read

# Rename the first row: select its name cell, open the editor, type, Enter.
click 70 157
xdotool key F2
xdotool key ctrl+a
xdotool type --delay 20 "HELLO"
xdotool key Return
sleep 0.5
shot renamed
wait_for '[ -f HELLO ] && [ ! -f GAMES1 ]'

click 233 388 # -> DOAD
wait_for '[ -f disk.dsk ]'
shot doad

type_into 200 42 "HELLO"
type_into 200 18 "back.wav"
click 109 388 # Write
answer '^Confirm$' confirm
answer '^Lorvenix$' written
shot written

# The files on disk: both tape files decoded byte for byte, the rename in the
# header and on disk, the disk image of 360 sectors, the tape written back.
cmp <(tail -c +129 HELLO) <(tail -c +129 first.fiad) || fail "first file differs from its original"
cmp <(tail -c +129 GAMES2) <(tail -c +129 second.fiad) || fail "second file differs from its original"
[ "$(head -c 10 HELLO)" = "HELLO     " ] || fail "header of the renamed file"
[ "$(stat -c %s disk.dsk)" -eq $((360 * 256)) ] || fail "disk image size"
"$bin/lorvenix-cli" write HELLO expected.wav >/dev/null
cmp back.wav expected.wav || fail "tape written back differs from the command-line Write"
echo "person test passed; screenshots in $shots"
