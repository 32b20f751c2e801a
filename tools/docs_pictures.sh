#!/usr/bin/env bash
# Makes the pictures kept under docs/ with the built program's --screenshot, so the look of one
# version can be set beside the next: docs/screenshot.png (the README's first picture) and
# docs/level01.png, level05.png, level10.png, each from the chase camera behind the bus once the
# objective is confirmed, by day in the sun, in the first environment, at the default quality, 480 x 270.
# Usage: tools/docs_pictures.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mkdir -p docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
picture() {  # OUT LEVEL BUS ENVIRONMENT
  local dir="$work/$1"
  mkdir -p "$dir"
  echo '{"version": 1, "ints": {"weather": 3, "daynight": 1, "sound2": 2}}' >"$dir/progress.json"
  echo '{"at": 0.5, "tap": "OkButton"}' >"$dir/input.jsonl"
  "$build/switchback" --scene Gameplay --level "$2" --bus "$3" --environment "$4" --frames 300 \
    --width 480 --height 270 --screenshot "docs/$1.png" --data-dir "$dir" \
    --input "$dir/input.jsonl" >/dev/null
}
picture screenshot 10 2 3
picture level01 1 1 1
picture level05 5 1 1
picture level10 10 1 1
