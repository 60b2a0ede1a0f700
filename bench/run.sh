#!/usr/bin/env bash
# Builds the release and measures it: bench/bench.py's figures, one line each. Without a
# display the window's figures are taken under Xvfb.
#   bench/run.sh [--rounds N] [--only WORD,...] [--list]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" bench >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec python3 "$root/bench/bench.py" "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$root/bench/bench.py" "$@"
