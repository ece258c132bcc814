#!/usr/bin/env bash
# Runs the body fuzzer for a bounded time over a working copy of the seed corpus.
set -euo pipefail
fuzzer=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(dirname "$fuzzer")/corpus
mkdir -p "$work"
cp -n "$here"/fuzz/corpus/* "$work"/ 2>/dev/null || true
exec "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 "$work"
