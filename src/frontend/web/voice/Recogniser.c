/* The page's recogniser: pocketsphinx in a worker of its own (voice-worker.js),
   reached through these few calls. The worker loads the model once, takes the
   grammar the game builds from the scope whenever the scope changes, and decodes one
   sentence per push of the talk button: start, feed 16 kHz samples, end. */
#include <emscripten/emscripten.h>
#include <stdio.h>
#include <string.h>

#include "voice/sphinx/Decoder.h"

static tv_ear ear;
static cmd_ln_t *config;
static char heard[512];
static int grammars;
static double confidence;

/* The model under /model (the worker's file system), with the dictionary of only
   the words the game's sentences use; the settings are the window's (Decoder.h). */
EMSCRIPTEN_KEEPALIVE int vr_init(void) {
  if (ear.ps) return 0;
  config = tv_config("/model/en-us", "/model/voice.dict", "/dev/null");
  if (!config) return -1;
  ear.ps = ps_init(config);
  return ear.ps ? 0 : -2;
}

/* A JSGF grammar's text; the decoder searches only its sentences from now on. */
EMSCRIPTEN_KEEPALIVE int vr_grammar(const char *jsgf) {
  if (!ear.ps) return -1;
  char name[32];
  snprintf(name, sizeof name, "scope%d", ++grammars);
  if (tv_set_jsgf(ear.ps, name, jsgf) < 0) return -2;
  /* The previous scope's search is of no more use. */
  if (grammars > 1) {
    snprintf(name, sizeof name, "scope%d", grammars - 1);
    ps_unset_search(ear.ps, name);
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE int vr_start(void) {
  heard[0] = 0;
  return ear.ps ? tv_start(&ear) : -1;
}

EMSCRIPTEN_KEEPALIVE int vr_feed(const short *samples, int count) {
  return ear.ps ? tv_feed(&ear, samples, (size_t)count) : -1;
}

/* The words heard, or "" when nothing of the grammar was. */
EMSCRIPTEN_KEEPALIVE const char *vr_end(void) {
  heard[0] = 0;
  confidence = 0;
  if (!ear.ps) return heard;
  const char *hyp = tv_end(&ear, &confidence);
  if (hyp) {
    strncpy(heard, hyp, sizeof heard - 1);
    heard[sizeof heard - 1] = 0;
  }
  return heard;
}

/* How sure the decoder is of the last sentence, 0..1, as the window measures it. */
EMSCRIPTEN_KEEPALIVE double vr_confidence(void) { return confidence; }
