#!/usr/bin/env bash
# Plays every career level with every bus under the built-in driver, headless, five runs at a
# time, and prints one line per run: level, bus, stars, seconds left, stops parked, passengers
# boarded, cash, the game time and wall time it took. Exits 1 when a run did not end in a
# three-star level_complete.
# Usage: tools/career_autoplay.sh [build dir] [folder to keep each run's events in]
# Kept event logs (L<level>-B<bus>.jsonl) of two builds can be compared line for line; only the
# summary's wall_time differs between runs of the same game.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$(realpath "${1:-build}")/switchback"
[ -x "$bin" ] || { echo "no $bin: build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
keep="${2:-$work/logs}"
mkdir -p "$keep"
export bin work keep

play() {
  local level=$1 bus=$2 dir="$work/L$1-B$2"
  mkdir -p "$dir"
  "$bin" --headless --scene Gameplay --level "$level" --bus "$bus" --autoplay --seconds 900 \
    --log-events --data-dir "$dir" >"$keep/L$level-B$bus.jsonl" 2>/dev/null || true
}
export -f play

for level in 1 2 3 4 5 6 7 8 9 10; do
  for bus in 1 2 3 4 5; do echo "$level $bus"; done
done | xargs -P 5 -n 2 bash -c 'play "$@"' _

field() { sed -nE "s/.*\"$1\":([^,}]+).*/\1/p" <<<"$2"; }
failed=0
printf '%-5s %-3s %-5s %-9s %-6s %-7s %-6s %-8s %s\n' level bus stars time_left parked boarded \
  cash game_s wall_s
for level in 1 2 3 4 5 6 7 8 9 10; do
  for bus in 1 2 3 4 5; do
    log="$keep/L$level-B$bus.jsonl"
    done_line=$(grep -m1 '"event":"level_complete"' "$log" || true)
    summary=$(grep -m1 '"event":"summary"' "$log" || true)
    parked=$(grep -c '"event":"stop_parked"' "$log" || true)
    boarded=$(grep -c '"event":"passenger_boarded"' "$log" || true)
    stars=$(field stars "$done_line")
    printf '%-5s %-3s %-5s %-9s %-6s %-7s %-6s %-8s %s\n' "$level" "$bus" "${stars:--}" \
      "$(field time_left "$done_line")" "$parked" "${boarded:-0}" "$(field cash "$summary")" \
      "$(field game_time "$summary")" "$(field wall_time "$summary")"
    [ "${stars:-0}" = 3 ] || failed=1
  done
done
exit $failed
