#!/usr/bin/env bash
# Runs every probe on the phone and under Wine and compares their lines.
#   conformance/run.sh PHONE_HOST COMPARE DIFFERENCES WINE_DIR
# PHONE_HOST is conformance-phone, COMPARE conformance-compare, WINE_DIR the folder of
# the probes built with mingw-w64 (empty when the build found no mingw-w64).
# Exit 0: everything agrees or is a listed difference; 1: not; 77: Wine cannot run here
# (CTest reports the test as skipped).
set -uo pipefail
phone_host=$1 compare=$2 differences=$3 wine_dir=${4:-}

skip() {
  echo "conformance: SKIPPED: $*"
  exit 77
}

[ -n "$wine_dir" ] || skip "mingw-w64 (x86_64-w64-mingw32-gcc, -windres) was not found when the build was configured"
command -v wine >/dev/null || skip "wine is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/velun-conformance.XXXXXX")
# wineserver makes its socket folder (wine-XXXXXX) in the temp folder: in ours, so that it goes too.
export TMPDIR=$work
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# Wine needs a home; CI may give none. No display: Wine draws nothing (its null driver).
export HOME=${HOME:-$work}
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# One prefix and one wineserver for every probe.
wineboot --init </dev/null >"$work/wineboot.log" 2>&1 || skip "wine cannot make a prefix: $(tail -n 3 "$work/wineboot.log")"
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1 ||
  skip "wine cannot run a program"
# The desktop that wineboot left running was made before the driver was chosen.
wineserver -k >/dev/null 2>&1

: >"$work/wine.txt"
: >"$work/phone.txt"
status=0
for probe in $("$phone_host" --list); do
  if ! "$phone_host" "$probe" >>"$work/phone.txt" 2>"$work/phone.err"; then
    echo "conformance: the probe $probe failed on the phone: $(cat "$work/phone.err")"
    status=1
  fi
  if ! wine "$wine_dir/$probe.exe" </dev/null >>"$work/wine.txt" 2>"$work/wine.err"; then
    echo "conformance: the probe $probe failed under Wine: $(tail -n 3 "$work/wine.err")"
    status=1
  fi
done

"$compare" "$differences" "$work/wine.txt" "$work/phone.txt" || status=1
if [ -n "${CONFORMANCE_KEEP:-}" ]; then
  cp "$work/wine.txt" "$CONFORMANCE_KEEP.wine.txt"
  cp "$work/phone.txt" "$CONFORMANCE_KEEP.phone.txt"
fi
exit $status
