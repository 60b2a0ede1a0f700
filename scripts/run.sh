#!/usr/bin/env bash
# Sets everything up and runs Velun Alarms on the phone; arguments go to velun-alarms.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release
exec build/release/velun-alarms "$@"
