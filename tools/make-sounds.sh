#!/usr/bin/env bash
# Builds the game's recordings into assets/sounds/:
#   controller/<item>.wav  29 words in the controller's voice
#   pilot/<item>.wav       32 words in the pilot's voice
#   effects/<name>.wav     chime, long and short warning, two clicks
# Every file is PCM, mono, 44100 Hz, 8 bits, because a phrase is the plain
# concatenation of words. Speech comes from espeak-ng, put through a telephone-band
# filter and a little overdrive so it sounds like a radio; effects are synthesised
# with sox. sox runs in repeatable mode, so the output is the same on every run.
#
# Usage: tools/make-sounds.sh [OUTPUT_FOLDER]   (default: assets/sounds next to tools/)
# Needs: espeak-ng, sox (Debian packages of the same names).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../assets/sounds}"

for tool in espeak-ng sox; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/controller" "$out/pilot" "$out/effects"

format=(-r 44100 -c 1 -b 8 -e unsigned-integer -t wav)

# The two voices: an American man on the ground, a British woman in the cockpit.
controller_voice=(-v en-us+m3 -p 38 -s 170 -a 160)
pilot_voice=(-v en-gb+f3 -p 60 -s 165 -a 160)

# Radio sound: cut to the telephone band, drive it a little, level it, and leave a
# short gap after the word so that words strung together stay apart.
radio=(sinc 300-3200 overdrive 8 20 gain -3 sinc 300-3200 gain -n -1 pad 0 0.05)
# espeak-ng pads its output with silence; take it off both ends first.
trim=(silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse)

say() {  # say VOICE-ARRAY-NAME FILE TEXT
  local -n voice="$1"
  local file="$2" text="$3"
  espeak-ng "${voice[@]}" -w "$work/raw.wav" "$text"
  sox -R "$work/raw.wav" "${format[@]}" "$file" "${trim[@]}" gain -6 rate 44100 "${radio[@]}"
}

# The "empty" item starts every phrase: the click and hiss of a keyed microphone.
squelch() {  # squelch FILE
  sox -R -n -r 44100 -c 1 "$work/click.wav" synth 0.012 square 1400 fade t 0 0.012 0.01 gain -6
  sox -R -n -r 44100 -c 1 "$work/hiss.wav" synth 0.14 whitenoise sinc 300-3200 gain -28 fade t 0.01 0.14 0.05
  sox -R "$work/click.wav" "$work/hiss.wav" "${format[@]}" "$1"
}

# item name | words spoken
controller_words='
one|one
two|two
three|three
four|four
five|five
six|six
seven|seven
eight|eight
nine|niner
zero|zero
AirFrance|Air France
american|American
United|United
november|November
delta|Delta
descendto|descend to
climbto|climb to
head|heading
turnleft|turn left
turnright|turn right
vor|V O R
at|at
right|right
left|left
say|say heading and altitude
thousandfeet|thousand feet
cleared|cleared to land
hold|hold
'

pilot_words='
SThisIs|this is
sdescendingto|descending to
sclimbingto|climbing to
sheading|heading
sthousandfeet|thousand feet
sturningleftto|turning left to
sturningright|turning right to
sholding|holding
sone|one
stwo|two
sthree|three
sfour|four
sfive|five
ssix|six
sseven|seven
seight|eight
snine|niner
szero|zero
samerican|American
SDelta|Delta
AirFrance|Air France
november|November
sunited|United
sat|at
roger|roger
sclearedforlanding|cleared for landing
semergency|emergency
sminutesfuel|minutes of fuel
sleft|left
sright|right
satvor|at V O R
'

squelch "$out/controller/empty.wav"
squelch "$out/pilot/empty.wav"
while IFS='|' read -r item text; do
  [[ -n "$item" ]] && say controller_voice "$out/controller/$item.wav" "$text"
done <<<"$controller_words"
while IFS='|' read -r item text; do
  [[ -n "$item" ]] && say pilot_voice "$out/pilot/$item.wav" "$text"
done <<<"$pilot_words"

fx="$out/effects"
# Chime for a new aircraft: two bell-like tones, high then low.
sox -R -n -r 44100 -c 1 "$work/ding.wav" synth 0.45 sine 1046.5 sine 2093 remix - fade l 0.004 0.45 0.42 gain -n -3
sox -R -n -r 44100 -c 1 "$work/dong.wav" synth 0.8 sine 784 sine 1568 remix - fade l 0.004 0.8 0.76 gain -n -3
sox -R "$work/ding.wav" "$work/dong.wav" "${format[@]}" "$fx/DongWave.wav"
# Long warning: a two-tone klaxon, four rounds.
sox -R -n -r 44100 -c 1 "$work/hi.wav" synth 0.22 square 960 gain -n -6 fade t 0.005 0.22 0.005
sox -R -n -r 44100 -c 1 "$work/lo.wav" synth 0.22 square 740 gain -n -6 fade t 0.005 0.22 0.005
sox -R "$work/hi.wav" "$work/lo.wav" "$work/hi.wav" "$work/lo.wav" "$work/hi.wav" "$work/lo.wav" \
  "$work/hi.wav" "$work/lo.wav" "${format[@]}" "$fx/WarnLongWave.wav" lowpass 4000
# Short warning: two quick beeps.
sox -R -n -r 44100 -c 1 "$work/beep.wav" synth 0.11 square 1200 gain -n -6 fade t 0.004 0.11 0.004 pad 0 0.06
sox -R "$work/beep.wav" "$work/beep.wav" "${format[@]}" "$fx/WarnShortWave.wav" lowpass 4000
# Altitude step: one short tick.
sox -R -n -r 44100 -c 1 "${format[@]}" "$fx/WaveTick.wav" synth 0.015 square 2400 fade t 0 0.015 0.012 gain -n -4
# Begin or end of a clearance: a lower double click.
sox -R -n -r 44100 -c 1 "$work/clk.wav" synth 0.018 square 1100 fade t 0 0.018 0.015 gain -n -4 pad 0 0.025
sox -R "$work/clk.wav" "$work/clk.wav" "${format[@]}" "$fx/WaveTickBeginEnd.wav"

count=$(find "$out" -name '*.wav' | wc -l)
echo "make-sounds: $count recordings in $out ($(du -sh "$out" | cut -f1))"
