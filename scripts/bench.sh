#!/usr/bin/env bash
# Runs every benchmark program of a build five times over, then prints the ratios the project
# tracks from the medians.
set -euo pipefail
build=$1
out=$build/bench-results
mkdir -p "$out"
for program in "$build"/bin/bench_*; do
    name=$(basename "$program")
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$program" --benchmark_out="$out/$name.json" \
        --benchmark_out_format=json --benchmark_repetitions=5 ${BENCH_ARGS:-}
done
if command -v python3 >/dev/null; then
    python3 "$(dirname "$0")/bench_ratios.py" "$out"/*.json
fi
