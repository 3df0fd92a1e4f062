#!/bin/sh
# Records the match fixtures of tests/fixtures (the two x01 matches and Cricket against the bot)
# in a real window (under Xvfb, 800x1280, 60 fps) with --record, checks that each recording
# replays headless to the same log and dump, and writes windowed_pvp.*, windowed_pvb.* and
# windowed_cricvbot.* (replay, log, dump).
#
# The fingers come from tools/aim-search in the match scene, so the games still land where they
# should after a change to the camera, the board, gravity or the dart: run this again then.
#
#   tools/record-matches.sh [BUILD_DIR]      (default build/native; needs xvfb-run)
set -eu
build=${1:-build/native}
darts="$build/darts"
out=tests/fixtures
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The finger for a region in a scene: "x y" of the first dart's (slot 1) or the third's (slot 3).
finger() {
  "$build/tools/aim-search" "$1" > "$tmp/aims.$1" 2> /dev/null || true
  sed -n "s/^$2  *([^)]*) -> ( *\([0-9.]*\), *\([0-9.]*\)) -> [^;]*; ( *\([0-9.]*\), *\([0-9.]*\))\$/\1 \2 \3 \4/p" \
    "$tmp/aims.$1" | awk -v slot="$3" '{ if (slot == 3) print $3, $4; else print $1, $2 }'
}

# Input lines: a tap, a throw (down, then a move up and the lift in one frame), typed text.
plus() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }
tap() { printf '%.3f down %s %s\n%.3f up %s %s\n' "$1" "$2" "$3" "$(plus "$1" 0.08)" "$2" "$3"; }
throw() {
  t2=$(plus "$1" 0.1)
  y2=$(plus "$3" -8)
  printf '%.3f down %s %s\n%.3f move %s %s\n%.3f up %s %s\n' "$1" "$2" "$3" "$t2" "$2" "$y2" "$t2" "$2" "$y2"
}

record() {  # name seconds description
  xvfb-run -a -s '-screen 0 900x1400x24' "$darts" --size 800x1280 --replay "$tmp/$1.in" --record "$tmp/$1.rec" \
    --settings "$tmp/$1.w.settings" --dump "$tmp/$1.w.dump" --quit-after "$2" > "$tmp/$1.w.log" 2> /dev/null
  "$darts" --headless --size 800x1280 --replay "$tmp/$1.rec" --settings "$tmp/$1.h.settings" --dump "$tmp/$1.h.dump" \
    --quit-after "$2" > "$tmp/$1.h.log"
  cmp -s "$tmp/$1.w.log" "$tmp/$1.h.log" || { echo "record-matches: $1: the headless log differs" >&2; exit 1; }
  cmp -s "$tmp/$1.w.dump" "$tmp/$1.h.dump" || { echo "record-matches: $1: the headless dump differs" >&2; exit 1; }
  { echo "# Recorded with --record (tools/record-matches.sh) from $3"
    echo "# played in the window (800x1280, 60 fps) under Xvfb. Quit after $2 s."
    grep -v '^#' "$tmp/$1.rec"; } > "$out/windowed_$1.replay"
  cp "$tmp/$1.h.log" "$out/windowed_$1.log"
  cp "$tmp/$1.h.dump" "$out/windowed_$1.dump.json"
  echo "$out/windowed_$1.*: $(grep -c . "$out/windowed_$1.log") log lines, ends on $(grep -o '"scene": "[A-Za-z]*"' "$out/windowed_$1.dump.json")"
}

# Two players: Ann and Bob through the menus, three treble 20s each, then Ann's T20, T20, 1.
set -- $(finger pVp T20 1); T20x=$1 T20y=$2
set -- $(finger pVp T20 3); T20x3=$1 T20y3=$2
set -- $(finger pVp 1 3); ONEx3=$1 ONEy3=$2
{
  tap 1.0 256 938; tap 1.8 557 663            # PLAY, 2 PLAYERS
  tap 2.6 560 482; echo "3.000 text Ann"
  tap 3.4 560 767; echo "3.800 text Bob"
  tap 4.2 578 1055; tap 5.0 557 663           # SUBMIT, 301
  t=7.0
  for who in Ann Bob; do
    echo "# $who: three treble 20s"
    throw "$t" "$(plus "$T20x" -8)" "$T20y"; t=$(plus "$t" 0.9)
    throw "$t" "$T20x" "$T20y"; t=$(plus "$t" 0.9)
    throw "$t" "$(plus "$T20x3" 8)" "$T20y3"; t=$(plus "$t" 2.1)
  done
  echo "# Ann: treble 20, treble 20, 1: game shot"
  throw "$t" "$(plus "$T20x" -8)" "$T20y"; t=$(plus "$t" 0.9)
  throw "$t" "$(plus "$T20x" 8)" "$T20y"; t=$(plus "$t" 0.9)
  throw "$t" "$ONEx3" "$ONEy3"
} > "$tmp/pvp.in"
record pvp 22 "a two-player 301: Ann and Bob through the menus, three treble 20s each, then Ann's T20, T20, 1,"

# Against the bot: three treble 20s, the bot's turn (a touch during it does nothing), T20, T20, 1.
set -- $(finger pVb T20 1); T20x=$1 T20y=$2
set -- $(finger pVb 1 1); ONEx=$1 ONEy=$2
{
  tap 1.0 256 938; tap 1.8 542 942; tap 2.6 557 663   # PLAY, VS BOT, 301
  echo "# the player: three treble 20s"
  throw 4.6 "$(plus "$T20x" -8)" "$T20y"
  throw 5.5 "$T20x" "$T20y"
  throw 6.4 "$(plus "$T20x" 8)" "$T20y"
  echo "# the bot's turn; a touch during it does nothing"
  throw 11.5 400 1000
  echo "# the player: treble 20, treble 20, 1"
  throw 27.0 "$(plus "$T20x" -8)" "$T20y"
  throw 27.9 "$(plus "$T20x" 8)" "$T20y"
  throw 28.8 "$ONEx" "$ONEy"
} > "$tmp/pvb.in"
record pvb 34 "a 301 against the bot: three treble 20s, the bot's turn (a touch during it does nothing), then T20, T20, 1,"

# Cricket against the bot: T20, T19, T18; the bot's turn (a touch during it does nothing);
# T17, T16, T15; the bot's turn; two inner bulls close the bull and win.
for r in T20 T19 T18 T17 T16 T15; do
  set -- $(finger cricVbot "$r" 1); eval "${r}x=$1 ${r}y=$2"
done
set -- $(finger cricVbot "Inner Bull" 1); BULLx=$1 BULLy=$2
{
  tap 1.0 256 938; tap 1.8 537.5 942; tap 2.6 537.5 942   # PLAY, VS BOT, CRICKET
  echo "# the player: T20, T19, T18"
  throw 4.6 "$T20x" "$T20y"
  throw 5.5 "$T19x" "$T19y"
  throw 6.4 "$T18x" "$T18y"
  echo "# the bot's turn; a touch during it does nothing"
  throw 11.5 400 1000
  echo "# the player: T17, T16, T15"
  throw 26.0 "$T17x" "$T17y"
  throw 26.9 "$T16x" "$T16y"
  throw 27.8 "$T15x" "$T15y"
  echo "# the bot's turn; then two inner bulls"
  throw 47.5 "$(plus "$BULLx" -4)" "$BULLy"
  throw 48.4 "$(plus "$BULLx" 4)" "$BULLy"
} > "$tmp/cricvbot.in"
record cricvbot 53 "a Cricket game against the bot: T20, T19, T18, the bot's turn (a touch during it does nothing), T17, T16, T15, the bot's turn, two inner bulls,"
