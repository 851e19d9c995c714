/* The page's recogniser: pocketsphinx in a worker of its own (voice-worker.js),
   reached through these few calls. The worker loads the model once, takes the
   grammar the game builds from the scope whenever the scope changes, and decodes one
   sentence per push of the talk button: start, feed 16 kHz samples, end. */
#include <pocketsphinx.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/jsgf.h>
#include <emscripten/emscripten.h>
#include <stdio.h>
#include <string.h>

static ps_decoder_t *decoder;
static cmd_ln_t *config;
static char heard[512];
static int grammars;
static double confidence;

/* The model under /model (the worker's file system), with the dictionary of only
   the words the game's sentences use. */
EMSCRIPTEN_KEEPALIVE int vr_init(void) {
  if (decoder) return 0;
  config = cmd_ln_init(NULL, ps_args(), TRUE, "-hmm", "/model/en-us", "-dict", "/model/voice.dict",
                       "-logfn", "/dev/null", "-bestpath", "yes",
#ifdef TARMIVO_WORD_PENALTY
                       /* The window's word insertion penalty (voice::WordPenalty), which the
                          grammar's garbage loop is weighed against. */
                       "-wip", TARMIVO_WORD_PENALTY,
#endif
                       NULL);
  if (!config) return -1;
  decoder = ps_init(config);
  return decoder ? 0 : -2;
}

/* What the library's ps_set_jsgf_string does, with the parsed grammar freed: that
   version never frees it, and a grammar is parsed at every change of the scope. */
static int set_jsgf(const char *name, const char *text) {
  jsgf_t *jsgf = jsgf_parse_string(text, NULL);
  jsgf_rule_t *rule;
  fsg_model_t *fsg;
  int result = -1;
  if (!jsgf) return -1;
  rule = jsgf_get_public_rule(jsgf);
  if (rule) {
    fsg = jsgf_build_fsg(jsgf, rule, ps_get_logmath(decoder), cmd_ln_float32_r(ps_get_config(decoder), "-lw"));
    if (fsg) {
      result = ps_set_fsg(decoder, name, fsg);
      fsg_model_free(fsg);
    }
  }
  jsgf_grammar_free(jsgf);
  return result;
}

/* A JSGF grammar's text; the decoder searches only its sentences from now on. */
EMSCRIPTEN_KEEPALIVE int vr_grammar(const char *jsgf) {
  if (!decoder) return -1;
  char name[32];
  snprintf(name, sizeof name, "scope%d", ++grammars);
  if (set_jsgf(name, jsgf) < 0) return -2;
  if (ps_set_search(decoder, name) < 0) return -3;
  /* The previous scope's search is of no more use. */
  if (grammars > 1) {
    snprintf(name, sizeof name, "scope%d", grammars - 1);
    ps_unset_search(decoder, name);
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE int vr_start(void) {
  heard[0] = 0;
  return decoder ? ps_start_utt(decoder) : -1;
}

EMSCRIPTEN_KEEPALIVE int vr_feed(const short *samples, int count) {
  return decoder ? ps_process_raw(decoder, samples, (size_t)count, FALSE, FALSE) : -1;
}

/* The words heard, or "" when nothing of the grammar was. */
EMSCRIPTEN_KEEPALIVE const char *vr_end(void) {
  heard[0] = 0;
  confidence = 0;
  if (!decoder || ps_end_utt(decoder) < 0) return heard;
  int score = 0;
  const char *hyp = ps_get_hyp(decoder, &score);
  if (hyp) {
    strncpy(heard, hyp, sizeof heard - 1);
    heard[sizeof heard - 1] = 0;
    confidence = logmath_exp(ps_get_logmath(decoder), ps_get_prob(decoder));
  }
  return heard;
}

/* How sure the decoder is of the last sentence, 0..1, as the window measures it. */
EMSCRIPTEN_KEEPALIVE double vr_confidence(void) { return confidence; }
