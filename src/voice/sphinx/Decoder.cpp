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

// The sentence's samples are kept up to this long; a longer push is heard once.
const size_t MaxKept = 30 * 16000;
// The frames are given to the decoder in pieces of this many samples when heard again.
const size_t Piece = 1600;

// Nothing, or the garbage loop's words ("phaa", "phb", ...: voice/Grammar.cpp).
bool Garbage(const char *hyp) {
  if (!hyp || !*hyp) return true;
  for (const char *w = hyp; w; w = strchr(w, ' ')) {
    while (*w == ' ') ++w;
    if (w[0] == 'p' && w[1] == 'h') return true;
  }
  return false;
}

// The mean of the sentence's cepstra, as the decoder's front end computes them.
bool SentenceMean(ps_decoder_t *ps, const tv_sentence *s, mfcc_t *mean, int length) {
  fe_t *fe = ps_get_fe(ps);
  if (fe_get_output_size(fe) != length) return false;
  int frames = int(s->count / 160) + 8;
  mfcc_t **cep = (mfcc_t **)ckd_calloc_2d(frames + 1, length, sizeof(mfcc_t));
  const short *in = s->samples;
  size_t left = s->count;
  int made = frames, last = 0;
  fe_start_utt(fe);
  fe_process_frames(fe, &in, &left, cep, &made, nullptr);
  fe_end_utt(fe, cep[made], &last);
  made += last;
  for (int j = 0; j < length; ++j) mean[j] = 0;
  for (int i = 0; i < made; ++i)
    for (int j = 0; j < length; ++j) mean[j] += cep[i][j];
  for (int j = 0; j < length && made > 0; ++j) mean[j] /= made;
  ckd_free_2d(cep);
  return made > 0;
}

const char *Words(ps_decoder_t *ps, double *confidence) {
  int score = 0;
  const char *hyp = ps_get_hyp(ps, &score);
  *confidence = hyp ? logmath_exp(ps_get_logmath(ps), ps_get_prob(ps)) : 0;
  return hyp;
}

}  // namespace

extern "C" {

cmd_ln_t *tv_config(const char *hmm, const char *dict, const char *logfn) {
  if (dict)
    return cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm, "-dict", dict, "-logfn", logfn, "-bestpath", "yes",
                       "-wip", WordPenalty, "-beam", Beam, "-pbeam", Beam, "-wbeam", WordBeam, nullptr);
  return cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm, "-logfn", logfn, "-bestpath", "yes", "-wip",
                     WordPenalty, "-beam", Beam, "-pbeam", Beam, "-wbeam", WordBeam, nullptr);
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

int tv_start(ps_decoder_t *ps, tv_sentence *s) {
  s->count = 0;
  s->started = ps_start_utt(ps) >= 0;
  return s->started ? 0 : -1;
}

int tv_feed(ps_decoder_t *ps, tv_sentence *s, const short *samples, size_t count) {
  if (!s->started || !count) return -1;
  if (s->count <= MaxKept && s->count + count > s->capacity) {
    size_t capacity = s->capacity ? s->capacity : 8 * 16000;
    while (capacity < s->count + count) capacity *= 2;
    short *more = (short *)realloc(s->samples, capacity * sizeof(short));
    if (more) {
      s->samples = more;
      s->capacity = capacity;
    } else {
      s->count = MaxKept + 1;  // no room: this sentence is heard once
    }
  }
  if (s->count <= MaxKept) {
    memcpy(s->samples + s->count, samples, count * sizeof(short));
    s->count += count;
  }
  return ps_process_raw(ps, samples, count, FALSE, FALSE) < 0 ? -1 : 0;
}

const char *tv_end(ps_decoder_t *ps, tv_sentence *s, double *confidence) {
  *confidence = 0;
  if (!s->started) return nullptr;
  s->started = 0;
  if (ps_end_utt(ps) < 0) return nullptr;
  const char *hyp = Words(ps, confidence);
  if (!Garbage(hyp) || s->count == 0 || s->count > MaxKept) return hyp;
  feat_t *feat = ps_get_feat(ps);
  if (!feat->cmn_struct) return hyp;
  const int length = feat_cepsize(feat);
  mfcc_t *mean = (mfcc_t *)calloc(size_t(length), sizeof(mfcc_t));
  const bool known = mean && SentenceMean(ps, s, mean, length);
  if (known) cmn_live_set(feat->cmn_struct, mean);
  free(mean);
  if (!known || ps_start_utt(ps) < 0) return hyp;
  for (size_t at = 0; at < s->count; at += Piece)
    ps_process_raw(ps, s->samples + at, s->count - at < Piece ? s->count - at : Piece, FALSE, FALSE);
  if (ps_end_utt(ps) < 0) return nullptr;
  return Words(ps, confidence);
}

void tv_free(tv_sentence *s) {
  free(s->samples);
  s->samples = nullptr;
  s->count = s->capacity = 0;
  s->started = 0;
}

}  // extern "C"

#endif
