#!/usr/bin/env bash
# The native window's frames as a player and a battery see them, under Xvfb, beside a bare
# SDL2 + GL window in the same run (rounds alternating, other work on the machine spread over
# them), written to bench/native-frames.md:
#   - start to first swap: the process from its start to its exit after its first frame (the
#     game with --quit-after 0.01 draws one frame), against build/native/bench/bare_window (one
#     clear and one swap in a window made the same way);
#   - the CPU share of a still window: the welcome screen, and the practice game waiting for a
#     touch, 5 s each once the screen has settled.
#
#   bench/native_frames.sh [ROUNDS] [OTHER_DARTS]
# OTHER_DARTS: a second build of the game measured beside this one (e.g. main before a change).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
other=${2:-}
bare=build/native/bench/bare_window
games=(build/native/darts)
[ -n "$other" ] && games+=("$other")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# PLAY, Practice, 301 at 450 x 800.
printf '0.6 down 144 586\n0.7 up 144 586\n1.4 down 295 230\n1.5 up 295 230\n2.2 down 313 414\n2.3 up 313 414\n' > "$work/practice.replay"

cat > "$work/measure.sh" <<'INNER'
#!/usr/bin/env bash
# Inside one Xvfb: start-to-exit milliseconds of each program, then still CPU shares.
set -u
work=$1; rounds=$2; bare=$3; shift 3
ms() { local t0 t1; t0=$(date +%s%N); "$@" > /dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
for r in $(seq "$rounds"); do
  echo "first bare $(ms "$bare")"
  for g in "$@"; do echo "first $g $(ms "$g" --size 450x800 --quit-after 0.01 --settings "$work/s-first.txt")"; done
done
cpu() {  # cpu GAME WARM [REPLAY]: % of a core over 5 s after WARM s
  local g=$1 warm=$2 extra=()
  [ -n "${3:-}" ] && extra=(--replay "$3")
  "$g" --size 450x800 --quit-after $((warm + 6)) --settings "$work/s-cpu-$$.txt" "${extra[@]}" > /dev/null 2>&1 &
  local p=$! a b
  sleep "$warm"; a=$(awk '{print $14+$15}' /proc/$p/stat); sleep 5; b=$(awk '{print $14+$15}' /proc/$p/stat)
  kill $p 2> /dev/null; wait $p 2> /dev/null
  echo $(( (b - a) * 100 / (5 * $(getconf CLK_TCK)) ))
}
for r in $(seq 2); do
  for g in "$@"; do
    echo "still-welcome $g $(cpu "$g" 4)"
    echo "still-practice $g $(cpu "$g" 6 "$work/practice.replay")"
  done
done
INNER
chmod +x "$work/measure.sh"
xvfb-run -a -s '-screen 0 640x960x24' "$work/measure.sh" "$work" "$rounds" "$bare" "${games[@]}" | tee "$work/raw.txt" >&2

median() { sort -n | awk '{a[NR]=$1} END {print (NR ? a[int((NR + 1) / 2)] : "-")}'; }
pick() { awk -v k="$1" -v g="$2" '$1 == k && $2 == g {print $3}' "$work/raw.txt"; }
{
  echo "## Native window"
  echo
  echo "Made by \`bench/native_frames.sh $rounds${other:+ OTHER_DARTS}\` on $(date -u +%Y-%m-%dT%H:%MZ) under Xvfb (Mesa's software GL),"
  echo "$(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg) from other work. $rounds rounds alternating; medians (all runs in brackets)."
  echo
  echo "| figure | bare window |$(for g in "${games[@]}"; do [ "$g" = build/native/darts ] && printf ' this build |' || printf ' other build |'; done)"
  echo "| --- | ---: |$(for g in "${games[@]}"; do printf ' ---: |'; done)"
  printf '| start to first swap, ms | %s (%s) |' "$(pick first bare | median)" "$(pick first bare | paste -sd, -)"
  for g in "${games[@]}"; do printf ' %s (%s) |' "$(pick first "$g" | median)" "$(pick first "$g" | paste -sd, -)"; done; echo
  for k in still-welcome still-practice; do
    printf '| %s, %% of a core | – |' "${k/still-/still window: }"
    for g in "${games[@]}"; do printf ' %s (%s) |' "$(pick $k "$g" | median)" "$(pick $k "$g" | paste -sd, -)"; done; echo
  done
} > bench/native-frames.md
cat bench/native-frames.md
