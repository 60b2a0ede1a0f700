#!/usr/bin/env bash
# Benchmark, not a test: what fast-forwarding the phone's clock costs. Four weeks of three
# daily alarms, each of the 84 rings dismissed, played with at: words, against the README's
# script of one edit; both in this one run, alternating, wall time, median of RUNS each.
#   bench/ring_fast_forward.sh [path/to/velun-alarms] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/release/velun-alarms}
runs=${2:-5}
[ -x "$exe" ] || { echo "no $exe: build it first (scripts/setup.sh)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Three alarms, every day, at 07:00, 12:30 and 19:45.
cat > "$work/daily.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\0]
"AlarmTime"=hex:a4,01
"AlarmFlags"=hex:01
"AlarmDays"=hex:7f
"AlarmText"="Morning"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\1]
"AlarmTime"=hex:ee,02
"AlarmFlags"=hex:01
"AlarmDays"=hex:7f
"AlarmText"="Lunch"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Clock\2]
"AlarmTime"=hex:a1,04
"AlarmFlags"=hex:01
"AlarmDays"=hex:7f
"AlarmText"="Evening"
REG

# At 20:00 none is due today. Done schedules them; then each ring is met at its minute
# and dismissed.
rings="soft1"
for day in $(seq 0 27); do
  date=$(date -u -d "2026-12-19 + $day days" +%F)
  for at in 07:00 12:30 19:45; do rings+=" at:\"$date $at\" soft1"; done
done

one_edit='down down down down action down down 6 4 5 down action
          action down action down action down action down action down soft1 soft1'

now_ms() { date +%s%N | cut -c1-13; }
declare -a edit_ms ring_ms
for i in $(seq "$runs"); do
  t0=$(now_ms)
  "$exe" --memory --time "2026-12-18 09:00" --keys "$one_edit" >/dev/null
  t1=$(now_ms)
  "$exe" --memory --time "2026-12-18 20:00" --import "$work/daily.reg" --keys "$rings" >/dev/null
  t2=$(now_ms)
  edit_ms+=($((t1 - t0)))
  ring_ms+=($((t2 - t1)))
done

# Once more with the log, untimed, to see that it rang what it should.
"$exe" --memory --time "2026-12-18 20:00" --import "$work/daily.reg" --log "$work/rings.jsonl" --keys "$rings" >/dev/null
count() { grep -c "\"event\":\"$1\"" "$work/rings.jsonl" || true; }
[ "$(count ring)" = 84 ] && [ "$(count dismiss)" = 84 ] ||
  { echo "the four weeks rang $(count ring) times and were dismissed $(count dismiss) times, not 84" >&2; exit 1; }

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
edit=$(median "${edit_ms[@]}")
ring=$(median "${ring_ms[@]}")
echo "one edit (README script):              ${edit} ms (median of $runs)"
echo "28 days, 3 daily alarms, 84 dismissed: ${ring} ms (median of $runs)"
awk -v r="$ring" -v e="$edit" 'BEGIN { printf "ratio: %.2f (goal: below 3)\n", r / e }'
