#!/usr/bin/env bash
# Drives every career level with the built-in driver in rain and in snow, headless, and says
# whether each run reached its route's end. Usage: tools/weather_autoplay.sh [build dir]
# Prints one line per run: level, weather, result and the game time it took.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/switchback"
[ -x "$bin" ] || { echo "no $bin: build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for weather in rain snow; do
  code=1
  [ "$weather" = snow ] && code=2
  for level in 1 2 3 4 5 6 7 8 9 10; do
    dir="$work/$weather$level"
    mkdir -p "$dir"
    printf '{"version": 1, "ints": {"weather": %d, "daynight": 1}}\n' "$code" >"$dir/progress.json"
    log="$dir/events.jsonl"
    "$bin" --headless --scene Gameplay --level "$level" --bus 1 --autoplay --seconds 600 \
      --log-events --data-dir "$dir" >"$log" 2>/dev/null || true
    end=$(grep -m1 -E '"event":"(route_end|level_complete)"' "$log" || true)
    if [ -n "$end" ]; then
      t=$(sed -E 's/.*"t":([0-9.]+).*/\1/' <<<"$end")
      resets=$(grep -c '"event":"reset"' "$log" || true)
      echo "level $level $weather: completed at ${t} s, ${resets} resets"
    else
      echo "level $level $weather: NOT completed"
      failed=1
    fi
  done
done
exit $failed
