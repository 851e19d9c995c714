// Compiled as C++ natively and by the page's build alike (see Decoder.h); plain C
// calls only, so that the page's C can link it without C++'s library.
#if TARMIVO_HAVE_POCKETSPHINX

#include "voice/sphinx/Decoder.h"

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

const char *tv_words(ps_decoder_t *ps, double *confidence) {
  int score = 0;
  const char *hyp = ps_get_hyp(ps, &score);
  // The posterior of the best path through the sentence's word lattice.
  *confidence = hyp && *hyp ? logmath_exp(ps_get_logmath(ps), ps_get_prob(ps)) : 0;
  return hyp;
}

}  // extern "C"

#endif
