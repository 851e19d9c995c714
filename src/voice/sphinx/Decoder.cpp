// Compiled as C++ natively and by the page's build alike (see Decoder.h); plain C
// calls only, so that the page's C can link it without C++'s library.
#if TARMIVO_HAVE_POCKETSPHINX

#include "voice/sphinx/Decoder.h"

#include <stdlib.h>
#include <string.h>

#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/fe.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/jsgf.h>

namespace {

// The grammar's garbage loop spends a word on every phone, so this low word insertion
// penalty lets a sentence of the scope win over the loop when it was said, and the
// loop win over talk that is no sentence of the scope, or over noise.
const char *const WordPenalty = "0.003";
// Beams wider than the library's (1e-48 and 7e-29): at those, a sentence said less
// than clearly (a synthetic voice, noise) lost its right path early and ended in
// the garbage loop. A grammar of a few dozen words keeps the wider search cheap.
const char *const Beam = "1e-70";
const char *const WordBeam = "1e-50";
// The front end's own silence detector is off: the talk key already bounds the
// sentence, and in noise the detector dropped weak sounds inside it (the f of "alfa"),
// which made alfa a delta.
const char *const DropSilence = "no";

// The first sentence is held up to this long (16 kHz samples); a longer one is
// decoded as it comes.
const size_t MaxHeld = 30 * 16000;
// A first push shorter than half a second says too little of the speaker to set the
// mean from; the next one is held as well.
const size_t MinSettling = 8000;
// How far below the loudest frame's energy (c0) a frame still counts as speech: in
// the measured sentences the quiet around them lay 60 or more below it, most of the
// speech within 30.
const mfcc_t SpeechRange = 30;
// The pieces the held sentence is given to the decoder in.
const size_t Piece = 1600;

// The mean of the held sentence's cepstra, as the decoder's own front end makes them,
// becomes the decoder's running mean.
bool Settle(tv_ear *ear) {
  fe_t *fe = ps_get_fe(ear->ps);
  feat_t *feat = ps_get_feat(ear->ps);
  const int length = fe_get_output_size(fe);
  if (!feat->cmn_struct || length != feat_cepsize(feat)) return false;
  int frames = int(ear->count / 160) + 8;
  mfcc_t **cep = (mfcc_t **)ckd_calloc_2d(frames + 1, length, sizeof(mfcc_t));
  mfcc_t *mean = (mfcc_t *)ckd_calloc(length, sizeof(mfcc_t));
  const short *in = ear->held;
  size_t left = ear->count;
  int last = 0;
  fe_start_utt(fe);
  fe_process_frames(fe, &in, &left, cep, &frames, nullptr);
  fe_end_utt(fe, cep[frames], &last);
  frames += last;
  // Only the speech, not the quiet around it however long the key was held.
  mfcc_t loudest = 0;
  for (int i = 0; i < frames; ++i)
    if (i == 0 || cep[i][0] > loudest) loudest = cep[i][0];
  int used = 0;
  for (int i = 0; i < frames; ++i) {
    if (cep[i][0] < loudest - SpeechRange) continue;
    ++used;
    for (int j = 0; j < length; ++j) mean[j] += cep[i][j];
  }
  for (int j = 0; j < length && used > 0; ++j) mean[j] /= used;
  if (used > 0) cmn_live_set(feat->cmn_struct, mean);
  ckd_free(mean);
  ckd_free_2d(cep);
  return used > 0;
}

bool Hold(tv_ear *ear, const short *samples, size_t count) {
  if (ear->count + count > MaxHeld) return false;
  if (ear->count + count > ear->capacity) {
    size_t capacity = ear->capacity ? ear->capacity : 8 * 16000;
    while (capacity < ear->count + count) capacity *= 2;
    short *more = (short *)realloc(ear->held, capacity * sizeof(short));
    if (!more) return false;
    ear->held = more;
    ear->capacity = capacity;
  }
  memcpy(ear->held + ear->count, samples, count * sizeof(short));
  ear->count += count;
  return true;
}

// What was held, to the decoder: the sentence is decoded as it comes from here on.
void Release(tv_ear *ear) {
  for (size_t at = 0; at < ear->count; at += Piece)
    ps_process_raw(ear->ps, ear->held + at, ear->count - at < Piece ? ear->count - at : Piece, FALSE, FALSE);
  ear->count = 0;
  ear->holding = 0;
}

}  // namespace

extern "C" {

cmd_ln_t *tv_config(const char *hmm, const char *dict, const char *logfn) {
  cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm, "-logfn", logfn, "-bestpath", "yes", "-wip",
                                 WordPenalty, "-beam", Beam, "-pbeam", Beam, "-wbeam", WordBeam, "-remove_silence",
                                 DropSilence, nullptr);
  if (config && dict) cmd_ln_set_str_r(config, "-dict", dict);
  return config;
}

int tv_set_jsgf(ps_decoder_t *ps, const char *name, const char *text) {
  jsgf_t *jsgf = jsgf_parse_string(text, nullptr);
  if (!jsgf) return -1;
  int result = -1;
  if (jsgf_rule_t *rule = jsgf_get_public_rule(jsgf)) {
    const float lw = cmd_ln_float32_r(ps_get_config(ps), "-lw");
    if (fsg_model_t *fsg = jsgf_build_fsg(jsgf, rule, ps_get_logmath(ps), lw)) {
      result = ps_set_fsg(ps, name, fsg) >= 0 ? 0 : -1;
      fsg_model_free(fsg);
    }
  }
  jsgf_grammar_free(jsgf);
  return result < 0 ? result : (ps_set_search(ps, name) < 0 ? -1 : 0);
}

int tv_start(tv_ear *ear) {
  ear->count = 0;
  ear->holding = !ear->settled;
  // A held sentence's utterance begins at its end, with the mean set.
  ear->started = ear->holding || ps_start_utt(ear->ps) >= 0;
  return ear->started ? 0 : -1;
}

int tv_feed(tv_ear *ear, const short *samples, size_t count) {
  if (!ear->started || !count) return -1;
  if (ear->holding) {
    if (Hold(ear, samples, count)) return 0;
    // Too long, or no room: heard with the mean as it is after all.
    if (ps_start_utt(ear->ps) < 0) {
      ear->started = 0;
      return -1;
    }
    Release(ear);
    ear->settled = 1;
  }
  return ps_process_raw(ear->ps, samples, count, FALSE, FALSE) < 0 ? -1 : 0;
}

const char *tv_end(tv_ear *ear, double *confidence) {
  *confidence = 0;
  if (!ear->started) return nullptr;
  ear->started = 0;
  if (ear->holding) {
    if (ear->count >= MinSettling && Settle(ear)) ear->settled = 1;
    if (ps_start_utt(ear->ps) < 0) {
      ear->count = 0;
      ear->holding = 0;
      return nullptr;
    }
    Release(ear);
  }
  if (ps_end_utt(ear->ps) < 0) return nullptr;
  int score = 0;
  const char *hyp = ps_get_hyp(ear->ps, &score);
  // The posterior of the best path through the sentence's word lattice.
  *confidence = hyp && *hyp ? logmath_exp(ps_get_logmath(ear->ps), ps_get_prob(ear->ps)) : 0;
  return hyp;
}

void tv_free(tv_ear *ear) {
  free(ear->held);
  if (ear->ps) ps_free(ear->ps);
  memset(ear, 0, sizeof *ear);
}

}  // extern "C"

#endif
