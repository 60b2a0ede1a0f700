#!/usr/bin/env bash
# Makes the README's screenshots again (docs/screenshots/), each from a key script on a phone
# in memory with the example alarms (or, for the ringing and home screens, the README's road
# of one edit), at 9:00 on the phone's clock. window.png, the phone's
# window with its key legend, is taken by hand under a display.
#   scripts/screenshots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" release >/dev/null
out="$root/docs/screenshots"
mkdir -p "$out"

shots() {  # shots [--fresh] [--screen WxH] [--locale NAME] SCRIPT: the script ends with the editor cancelled
  local options=(--import "$root/examples/clock-alarms.reg")
  if [ "$1" = --fresh ]; then options=(); shift; fi  # alarms never set: the phone's own words
  while [ "${1#--}" != "$1" ]; do options+=("$1" "$2"); shift 2; done
  (cd "$out" && "$root/build/release/velun-alarms" --memory --time "2026-12-18 09:00" \
      "${options[@]}" --keys "$1")
}

shots 'shot:alarm-portrait.png soft2 4'
shots --screen 320x240 'shot:alarm-landscape.png soft2 4'
shots 'down down down action shot:day-list.png back soft2 4'
shots 'soft2 shot:menu.png back soft2 4'
shots 'soft2 3 1 wait:1000 shot:sounds.png back soft2 4'
shots 'soft2 3 2 wait:1000 down down shot:date-time.png back soft2 4'
shots 'soft2 3 3 down shot:about-portrait.png back soft2 4'
shots --screen 320x240 'soft2 3 3 down down shot:about-landscape.png back soft2 4'
shots 'soft2 3 3 down down action shot:about-browser.png back back soft2 4'
# The road of one edit, on a new phone, to its ring on Saturday at 6:45 and the home
# screen after Dismiss.
(cd "$out" && "$root/build/release/velun-alarms" --memory --time "2026-12-18 09:00" \
    --keys 'down down down down action down down 6 4 5 down action
            action down action down action down action down action down soft1 soft1
            at:"2026-12-19 06:45" shot:ringing.png soft1 shot:home.png')
# The home screen on Friday at 6:30, with the workday alarm later that day.
(cd "$out" && "$root/build/release/velun-alarms" --memory --time "2026-12-18 06:30" \
    --import "$root/examples/clock-alarms.reg" --keys 'soft1 shot:home-today.png')
# A ringing alarm whose description is too long for its screen.
(cd "$out" && "$root/build/release/velun-alarms" --memory --time "2026-12-18 06:30" \
    --import "$root/examples/clock-alarms.reg" \
    --keys 'down text:", then take the recycling bins out to the kerb before the lorry comes" soft1
            at:"2026-12-18 07:00" shot:ringing-long.png soft1')
# A missed alarm: a phone with the example alarms switched off before Friday's 7:00 and on
# again at 7:30, when it rings at boot.
data="$(mktemp -d)"
"$root/build/release/velun-alarms" --data "$data" --time "2026-12-18 06:00" --import "$root/examples/clock-alarms.reg" \
    --keys 'start:clocknot close:"Velun Alarms"'
(cd "$out" && "$root/build/release/velun-alarms" --data "$data" --time "2026-12-18 07:30" \
    --keys 'shot:missed.png soft1 close:"Velun Alarms"')
rm -rf "$data"
# In two of the phone's languages, on a phone whose alarms were never set, with the
# menu's Settings open.
shots --fresh --locale de_DE 'soft2 3 shot:alarm-german.png back back soft2 4'
shots --fresh --locale ko_KR 'soft2 3 shot:alarm-korean.png back back soft2 4'
echo "screenshots written to $out"
