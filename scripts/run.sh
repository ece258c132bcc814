#!/usr/bin/env bash
# Starts the program; without a display it runs on a virtual one so that it still starts.
set -euo pipefail
program=$1
shift
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$program" "$@"
fi
echo "run: no display found; starting Quillory on a virtual X display (xvfb-run). Press Ctrl+C to stop." >&2
exec xvfb-run -a "$program" "$@"
