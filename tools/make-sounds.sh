#!/usr/bin/env bash
# Builds the game's recordings into assets/sounds/:
#   controller/<item>.wav  29 words in the controller's voice
#   pilot/<item>.wav       32 words in the pilot's voice
#   effects/<name>.wav     chime, long and short warning, two clicks
# Every file is PCM, mono, 44100 Hz, 8 bits, because a phrase is the plain
# concatenation of words. Speech comes from festival, put through a band filter and
# a little overdrive so it sounds like a radio; what each recording says is in
# tools/voice-words.txt. Effects are synthesised with sox, which runs in repeatable
# mode, so the output is the same on every run. tools/measure-speech.py checks that
# the words are still understood.
#
# Usage: tools/make-sounds.sh [OUTPUT_FOLDER]   (default: assets/sounds next to tools/)
# Needs: festival, festvox-kallpc16k, festvox-us-slt-hts, sox (Debian packages).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/../assets/sounds}"
words_file="$here/voice-words.txt"

for tool in festival sox; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/controller" "$out/pilot" "$out/effects"

format=(-r 44100 -c 1 -b 8 -e unsigned-integer -t wav)

# The two voices, festival's two most natural English ones, told apart at once: a
# woman on the ground (the HTS voice) and a man in the cockpit (the diphone voice).
# Both speak faster than their default (1.35 and 1.3 times), so that a read-back lasts
# about as long as its text stays on the status line; faster still began to lose words.
controller_voice="(voice_cmu_us_slt_arctic_hts)
(set! hts_engine_params (append hts_engine_params (list (list \"-r\" 1.35))))"
pilot_voice="(voice_kal_diphone)
(Parameter.set 'Duration_Stretch (/ 1 1.3))"
# Made faster than 1.35 times by its own means, the HTS voice loses "three" and "two"
# or "hold"; sox's tempo, which stretches every sound alike, takes another 8 % off its
# words without losing one.
controller_tempo=(tempo -s 1.08)
pilot_tempo=()

# Radio sound: the band of a small loudspeaker, gentle slopes and a little overdrive
# for grit, levelled, faded in and out over 4 ms so that words strung together do
# not click at the joins, and a short gap after each word to keep them apart.
# A steep telephone band with heavy overdrive sounded more like a radio but lost
# whole words, and so did a high-pass at 150 Hz rather than 100 (docs/sound.md has
# the figures).
radio=(highpass -1 100 lowpass 3800 overdrive 2 gain -n -1 fade q 0.004 reverse fade q 0.004 reverse pad 0 0.02)
# festival pads its output with silence; take it off both ends first.
trim=(silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse)

# How a synthesiser must be told some words to say them right: letters as capitals,
# the diphone voice swallows the middle of "holding" unless it is split, and the HTS
# voice's "hold" comes out closer to "delta" than to itself unless its l is doubled.
spoken_as() {  # spoken_as VOICE WORDS
  local text="${2//v o r/V O R}"
  [[ "$1" == pilot ]] && text="${text//holding/hol ding}"
  [[ "$1" == controller && "$text" == hold ]] && text=holld
  printf '%s' "$text"
}

# Speaks every word of one voice in one festival run, then puts each through the radio.
say_all() {  # say_all VOICE SETUP
  local voice="$1" setup="$2" raw="$work/$1"
  local -n tempo="${voice}_tempo"
  mkdir -p "$raw"
  {
    printf '%s\n' "$setup"
    while IFS='|' read -r v item words; do
      [[ "$v" == "$voice" ]] || continue
      printf '(utt.save.wave (utt.synth (Utterance Text "%s")) "%s/%s.wav")\n' "$(spoken_as "$voice" "$words")" "$raw" "$item"
    done < <(grep -v '^#' "$words_file")
  } >"$work/$voice.scm"
  festival --batch "$work/$voice.scm"
  while IFS='|' read -r v item words; do
    [[ "$v" == "$voice" ]] || continue
    sox -R "$raw/$item.wav" "${format[@]}" "$out/$voice/$item.wav" "${trim[@]}" "${tempo[@]}" gain -6 rate 44100 "${radio[@]}"
  done < <(grep -v '^#' "$words_file")
}

# The "empty" item starts every phrase: the click and hiss of a keyed microphone.
squelch() {  # squelch FILE
  sox -R -n -r 44100 -c 1 "$work/click.wav" synth 0.012 square 1400 fade t 0 0.012 0.01 gain -6
  sox -R -n -r 44100 -c 1 "$work/hiss.wav" synth 0.14 whitenoise sinc 300-3200 gain -28 fade t 0.01 0.14 0.05
  sox -R "$work/click.wav" "$work/hiss.wav" "${format[@]}" "$1"
}

squelch "$out/controller/empty.wav"
squelch "$out/pilot/empty.wav"
say_all controller "$controller_voice"
say_all pilot "$pilot_voice"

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
