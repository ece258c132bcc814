#!/usr/bin/env bash
# Runs one fuzzer for a bounded time over a working copy of its seed corpus (fuzz/corpus for
# fuzz_body, fuzz/corpus-file for fuzz_file).
set -euo pipefail
fuzzer=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
name=$(basename "$fuzzer")
seeds=$here/fuzz/corpus
[ "$name" = fuzz_body ] || seeds=$here/fuzz/corpus-${name#fuzz_}
work=$(dirname "$fuzzer")/corpus-$name
mkdir -p "$work"
cp -n "$seeds"/* "$work"/ 2>/dev/null || true
exec "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 "$work"
