#!/usr/bin/env bash
# Plays every career level with the built-in driver, headless, for each bus and weather, and
# says how each run ended. Usage:
#   tools/autoplay_all.sh [-b build dir] [-w "sunny rain snow"] [-u "1 2 3 4 5"] [-l "1 ... 10"] [-j jobs]
#                         [-k folder to keep each run's events in, as WEATHER-LEVEL-BUS.jsonl]
#                         [-H: the driver with human limits, --autoplay=human, instead]
# Prints one line per run: level, bus, weather, daynight, result (stars and time left, or why it
# failed), stops parked, passengers boarded and alighted, resets, and whether the cash events
# add up. Exits 1 if any run did not end in level_complete or its cash does not add up.
# The kept event logs of two builds can be compared line for line: runs of the same game differ
# only in the summary's wall_time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build weathers="sunny rain snow" buses="1 2 3 4 5" levels="1 2 3 4 5 6 7 8 9 10" jobs=5
keep="" driver="--autoplay"
while getopts "b:w:u:l:j:k:H" o; do
  case $o in
    b) build=$OPTARG ;; w) weathers=$OPTARG ;; u) buses=$OPTARG ;; l) levels=$OPTARG ;;
    j) jobs=$OPTARG ;; k) keep=$(mkdir -p "$OPTARG" && realpath "$OPTARG") ;;
    H) driver="--autoplay=human" ;; *) exit 2 ;;
  esac
done
bin="$build/switchback"
[ -x "$bin" ] || { echo "no $bin: build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_one() {  # bin work level bus weather
  local bin=$1 work=$2 level=$3 bus=$4 weather=$5 code=3
  case $weather in rain) code=1 ;; snow) code=2 ;; esac
  local dir="$work/$weather-$level-$bus"
  mkdir -p "$dir"
  printf '{"version": 1, "ints": {"weather": %d, "daynight": 1}}\n' "$code" >"$dir/progress.json"
  "$bin" --headless --scene Gameplay --level "$level" --bus "$bus" "$driver" --seconds 900 \
    --log-events --data-dir "$dir" >"$dir/events.jsonl" 2>/dev/null || true
  local log="$dir/events.jsonl" result
  local stops resets boarded alighted cash
  stops=$(grep -c '"event":"stop_parked"' "$log" || true)
  resets=$(grep -c '"event":"reset"' "$log" || true)
  boarded=$(grep -c '"event":"passenger_boarded"' "$log" || true)
  alighted=$(grep -c '"event":"passenger_alighted"' "$log" || true)
  # The cash events must add up: each total is the one before plus its delta, and the summary
  # ends on the last total.
  cash=$(awk -F'"(delta|total|cash)":' '
    /"event":"cash"/ { d = $2 + 0; t = $3 + 0; if (n++ && t != last + d) bad = 1; last = t }
    /"event":"summary"/ { split($0, a, "\"cash\":"); if (n && a[2] + 0 != last) bad = 1 }
    END { print bad ? "cash does not add up" : "cash adds up" }' "$log")
  if end=$(grep -m1 '"event":"level_complete"' "$log"); then
    result="complete $(sed -E 's/.*"stars":([0-9]+).*/\1/' <<<"$end") stars, $(sed -E 's/.*"time_left":([0-9.]+).*/\1/' <<<"$end") s left"
  elif end=$(grep -m1 '"event":"level_failed"' "$log"); then
    result="FAILED ($(sed -E 's/.*"reason":"([a-z]+)".*/\1/' <<<"$end") at $(sed -E 's/.*"t":([0-9.]+).*/\1/' <<<"$end") s)"
  else
    result="FAILED (no end)"
  fi
  [ -z "$keep" ] || cp "$log" "$keep/$weather-$level-$bus.jsonl"
  echo "level $level bus $bus $weather: $result, $stops stops, $boarded boarded, $alighted alighted, $resets resets, $cash"
}
export -f run_one
export keep driver

for w in $weathers; do for l in $levels; do for b in $buses; do
  echo "$bin $work $l $b $w"
done; done; done | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _ | sort -k5,5 -k2,2n -k4,4n | tee "$work/summary"
! grep -q -e FAILED -e "not add up" "$work/summary"
