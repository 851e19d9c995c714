#!/usr/bin/env bash
# Builds the page's speech recogniser: Debian's own source packages of sphinxbase and
# pocketsphinx compiled by Emscripten into a module of its own (voice.js + voice.wasm,
# run in a worker), with the acoustic model of pocketsphinx-en-us beside it. None of
# their code lives in this repository: the sources are fetched with apt-get source
# into $VOICE_DIR/src. Called by web.sh; the page fetches these files only when the
# player first turns voice on.
#   tools/web-voice.sh OUTDIR
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:?usage: tools/web-voice.sh OUTDIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=${VOICE_DIR:-$root/build-web-voice}
src=$work/src
mkdir -p "$src" "$work/obj" "$work/include/sphinxbase"

# The source packages, the way apt fetches any other: a deb-src line beside the deb
# one when the system has none.
fetch() {
  local pkg=$1
  if ls -d "$src/$pkg"-*/ >/dev/null 2>&1; then return; fi
  if ! (cd "$src" && apt-get source -qq "$pkg" 2>/dev/null); then
    if [ "$(id -u)" -ne 0 ]; then
      echo "web-voice.sh: cannot fetch the source of $pkg; add a deb-src line to apt's sources and run apt-get update" >&2
      exit 1
    fi
    local f=/etc/apt/sources.list.d/debian.sources
    if [ -f "$f" ] && ! grep -q '^Types:.*deb-src' "$f"; then
      sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    elif [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >> /etc/apt/sources.list
    fi
    apt-get update -qq
    (cd "$src" && apt-get source -qq "$pkg")
  fi
}
fetch sphinxbase
fetch pocketsphinx
sb=$(ls -d "$src"/sphinxbase-*/ | head -1)
ps=$(ls -d "$src"/pocketsphinx-*/ | head -1)

# What configure would have found on a 32-bit WebAssembly target.
cat > "$work/include/config.h" <<'H'
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define HAVE_STRINGS_H 1
#define HAVE_UNISTD_H 1
#define HAVE_SYS_STAT_H 1
#define HAVE_SYS_TYPES_H 1
#define HAVE_PERROR 1
#define HAVE_SNPRINTF 1
#define HAVE_LONG_LONG 1
#define SIZEOF_LONG 4
#define SIZEOF_LONG_LONG 8
#define STDC_HEADERS 1
H
cat > "$work/include/sphinx_config.h" <<'H'
#define SIZEOF_LONG 4
#define HAVE_LONG_LONG 1
#define SIZEOF_LONG_LONG 8
H
cp "$work/include/sphinx_config.h" "$work/include/sphinxbase/sphinx_config.h"

export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cc=(emcc)
command -v ccache >/dev/null && cc=(ccache emcc)
cflags=(-O2 -DHAVE_CONFIG_H -I"$work/include" -I"$work/include/sphinxbase" -I"$sb/include"
        -I"$sb/include/sphinxbase" -I"$ps/include" -I"$ps/src/libpocketsphinx" -w)
objs=()
compile() {
  local c=$1 o
  o=$work/obj/$(echo "${c#$src/}" | tr '/' '_' | sed 's/\.c$/.o/')
  if [ ! -f "$o" ] || [ "$c" -nt "$o" ] || [ "$work/include/config.h" -nt "$o" ]; then
    "${cc[@]}" "${cflags[@]}" -c "$c" -o "$o"
  fi
  objs+=("$o")
}
# Threads and the sound devices are the page's own business.
for c in "$sb"/src/libsphinxbase/{util,fe,feat,lm}/*.c; do
  case "$(basename "$c")" in sbthread.c) continue ;; esac
  compile "$c"
done
for c in "$ps"/src/libpocketsphinx/*.c; do compile "$c"; done
printf '%s\n' "${objs[@]}" > "$work/objs.list"

# Nothing to do when no input changed since the last build into this folder.
model=/usr/share/pocketsphinx/model/en-us
stamp=$( (cat "$work/objs.list"; sha256sum "${objs[@]}" tools/voice-mdef.c tools/voice-mdef-prune.py \
           tools/voice-dict.cpp src/voice/Grammar.cpp src/voice/Voice.h src/voice/Recogniser.h src/base/Phonetic.h \
           src/frontend/web/voice/Recogniser.c src/voice/sphinx/Decoder.h src/voice/sphinx/Decoder.cpp \
           "$model"/cmudict-en-us.dict "$model"/en-us/*; echo "$out") | sha256sum | cut -c1-16)
if [ -f "$out/voice.js" ] && [ -f "$out/voice.wasm" ] && [ -f "$out/voice.data" ] &&
   [ "$(cat "$work/stamp" 2>/dev/null)" = "$stamp" ]; then
  exit 0
fi

# The model keeps only the triphones of the phones its dictionary uses: the rest
# (most of the phone definitions) can never be reached by the page's grammars.
emcc "${cflags[@]}" tools/voice-mdef.c "${objs[@]}" -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 \
  -sWASM_ASYNC_COMPILATION=0 -o "$work/voice-mdef.js" 2>/dev/null

# The dictionary of only the words the game's sentences use (tools/voice-dict.cpp).
mkdir -p "$work/model/en-us"
cp "$model"/en-us/{feat.params,means,noisedict,sendump,transition_matrices,variances} "$work/model/en-us/"
c++ -std=c++20 -O1 -Isrc tools/voice-dict.cpp src/voice/Grammar.cpp -o "$work/voice-dict"
"$work/voice-dict" "$model/cmudict-en-us.dict" > "$work/model/voice.dict"

node "$work/voice-mdef.js" "$model/en-us/mdef" "$work/mdef.all" 2>/dev/null
python3 tools/voice-mdef-prune.py "$work/mdef.all" "$work/model/voice.dict" "$model/en-us/noisedict" \
  > "$work/model/en-us/mdef"

# The module: the worker's script runs voice.js, which loads voice.wasm and the model
# (voice.data) into its own file system. The LAPACK helpers that sphinxbase carries
# disagree with each other on a few prototypes; they serve speaker adaptation and
# transforms this model has none of, so the decoder never calls them, and the
# linker's warnings about them are left out.
# The decoder's settings and its way through a sentence are the window's own
# (src/voice/sphinx/Decoder.cpp), so both weigh a sentence alike.
cxx=(em++)
command -v ccache >/dev/null && cxx=(ccache em++)
"${cxx[@]}" "${cflags[@]}" -Isrc -DTARMIVO_HAVE_POCKETSPHINX=1 -fno-exceptions -fno-rtti \
  -c src/voice/sphinx/Decoder.cpp -o "$work/obj/Decoder.o"
"${cc[@]}" "${cflags[@]}" -Isrc -c src/frontend/web/voice/Recogniser.c -o "$work/obj/Recogniser.o"
emcc -O2 "${objs[@]}" "$work/obj/Decoder.o" "$work/obj/Recogniser.o" -o "$out/voice.js" \
  -sENVIRONMENT=worker,node -sMODULARIZE=1 -sEXPORT_NAME=TarmivoVoice \
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 \
  -sEXPORTED_FUNCTIONS=_vr_init,_vr_grammar,_vr_start,_vr_feed,_vr_end,_vr_confidence,_malloc,_free \
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,HEAP16 \
  --preload-file "$work/model@/model" 2>&1 | grep -v -e 'function signature mismatch' -e '^>>>' >&2 || true
[ -f "$out/voice.wasm" ] && [ -f "$out/voice.data" ]
echo "$stamp" > "$work/stamp"
echo "Built $out/voice.js, voice.wasm, voice.data (the page's speech recogniser)"
