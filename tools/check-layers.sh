#!/usr/bin/env bash
# The house's rules, checked: which folder may include which (every include points
# down the layer picture of docs/HACKING.md), and the desktop reached only through
# src/platform: no SDL, clock, C random numbers, file-system calls, environment or
# standard streams in the game's own code. Exits 1 naming each offence.
#
#   tools/check-layers.sh [ROOT]     ROOT: the checkout to check (default: this one)
set -u
root=${1:-"$(dirname "$0")/.."}
cd "$root" || exit 2

# Folder -> the folders its files may include besides its own. A sub-folder of
# platform/ or frontend/ is a folder of its own. "." is the generated Version.h.
declare -A allowed=(
  [base]=""
  [platform]="base"
  [platform/sdl]="base platform"
  [platform/alsa]="base platform"
  [platform/silent]="base platform"
  [ui]="base platform"
  [sound]="base platform"
  [sim]="base platform ui sound"
  [replay]="base platform ui sound sim"
  [game]="base platform ui sound sim replay"
  [autopilot]="base platform ui sound sim replay game"
  [report]="base platform ui sound sim replay game"
  [voice]="base platform ui sound sim replay game autopilot"
  [voice/sphinx]="base platform voice"
  [app]=". base platform ui sound sim replay game autopilot report voice"
  [frontend/window]=". app base platform platform/sdl platform/alsa ui sound sim replay game autopilot report voice"
  [frontend/headless]=". app base platform platform/silent ui sound sim replay game autopilot report voice"
  [frontend/web]=". app base platform platform/silent ui sound sim replay game autopilot report voice"
  # main.cpp: the command line picks a front end.
  [frontend]=". app base platform ui sound sim replay game autopilot report voice frontend/window frontend/headless"
  [testkit]=". app base platform platform/silent ui sound sim replay game autopilot report voice frontend/headless"
)

status=0
offence() {
  [ $status -eq 0 ] && echo "Layer rules broken:"
  echo "  $1"
  status=1
}

# Every folder that holds code must have its row, so a new folder is a decision.
while IFS= read -r dir; do
  folder=${dir#src/}
  [ -n "${allowed[$folder]+x}" ] || offence "src/$folder: a folder the table in tools/check-layers.sh does not know"
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%h\n' | sort -u)

# No two folders may include each other: the table itself must point one way.
for a in "${!allowed[@]}"; do
  for b in ${allowed[$a]}; do
    [ "$b" = "." ] && continue
    [[ " ${allowed[$b]:-} " == *" $a "* ]] && [[ "$a" < "$b" ]] && offence "$a/ and $b/ may include each other"
  done
done

table=$(for k in "${!allowed[@]}"; do printf '%s=%s\n' "$k" "${allowed[$k]}"; done)
hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src --include='*.cpp' --include='*.h' |
  awk -v table="$table" '
    BEGIN {
      n = split(table, rows, "\n")
      for (i = 1; i <= n; i++) { eq = index(rows[i], "="); ok[substr(rows[i], 1, eq - 1)] = " " substr(rows[i], eq + 1) " " }
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
      target = rest; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      folder = file; sub(/^src\//, "", folder); sub(/\/[^\/]*$/, "", folder)
      if (!(folder in ok)) next
      dest = target; if (dest ~ /\//) sub(/\/[^\/]*$/, "", dest); else dest = "."
      if (dest == folder) next
      allow = ok[folder]
      if (index(allow, " " dest " ")) next
      list = ok[folder]; gsub(/^ +| +$/, "", list); if (list == "") list = "nothing outside itself"
      printf "%s:%s includes \"%s\": %s/ may include only: %s\n", file, line, target, folder, list
    }')
[ -z "$hits" ] || while IFS= read -r h; do offence "$h"; done <<<"$hits"

# The desktop through the platform only. The front ends own the loop and the clock;
# src/app reads the clock for the frame timer; main.cpp and the front ends talk on
# the standard streams; the harnesses in testkit measure time and write files.
platform='#include *[<"]SDL|std::chrono::(system|steady|high_resolution)_clock|\btime\(|\bclock\(|gettimeofday|clock_gettime|\bs?rand\(|\brandom\(|std::random_device|std::mt19937|#include *<(fstream|filesystem|dirent\.h|sys/stat\.h|unistd\.h|fcntl\.h)>|\bfopen\(|\bopendir\(|std::filesystem'
hits=$(grep -rnE "$platform" src --include='*.cpp' --include='*.h' | grep -vE '^src/(platform|app|frontend|testkit)/' || true)
[ -z "$hits" ] || while IFS= read -r h; do offence "$h (a platform call outside src/platform)"; done <<<"$hits"
streams='\bgetenv\b|\b(v?f?printf|puts|fputs|perror)\(|std::(cout|cerr|clog)\b|\bstd(err|out)\b'
hits=$(grep -rnE "$streams" src --include='*.cpp' --include='*.h' | grep -vE '^src/(platform|frontend|testkit)/' || true)
[ -z "$hits" ] || while IFS= read -r h; do offence "$h (the environment or a standard stream outside the front ends)"; done <<<"$hits"

[ $status -eq 0 ] && echo "check-layers: ok"
exit $status
