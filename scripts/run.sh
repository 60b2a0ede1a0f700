#!/usr/bin/env bash
# Sets everything up and runs Velun Alarms on the phone; arguments go to velun-alarms.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" release
# Runs from the caller's folder, so that relative paths in the arguments mean what they say.
exec "$root/build/release/velun-alarms" "$@"
