#pragma once
/* How a sentence is decoded, shared by the window's recogniser (Sphinx.cpp) and the
   page's (src/frontend/web/voice/Recogniser.c, built by Emscripten), so that both weigh
   a sentence alike: the decoder's settings, the grammar set from JSGF text, and one
   push of the talk key from its first frame to the words heard.

   The decoder normalises speech by a running cepstral mean carried from one sentence
   to the next, which starts as the acoustic model's own. Heard with that mean, the
   first sentence of a run often lost words to silence or to the garbage loop (a level
   part gone: a wrong clearance). So the first sentence is held until the key is let
   go and heard from its own mean, from which the running mean then goes on; the later
   ones are decoded while they are spoken. */
#include <stddef.h>

#include <pocketsphinx.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The settings a decoder is made with: the acoustic model's folder, the dictionary
   (NULL: words are added afterwards) and where its log goes. */
cmd_ln_t *tv_config(const char *hmm, const char *dict, const char *logfn);

/* JSGF text as the search `name`, made the decoder's search; 0 on success. (What the
   library's ps_set_jsgf_string does, with the parsed grammar freed: that version
   never frees it, and a grammar is parsed at every change of the scope.) */
int tv_set_jsgf(ps_decoder_t *ps, const char *name, const char *jsgf);

/* A decoder and the sentence it is hearing. Zero-initialise, set `ps`; tv_free. */
typedef struct tv_ear {
  ps_decoder_t *ps;
  int started;
  int settled;   /* a sentence has set the running mean */
  int holding;   /* this sentence is held until its end */
  short *held;
  size_t count, capacity;
} tv_ear;

int tv_start(tv_ear *ear);
int tv_feed(tv_ear *ear, const short *samples, size_t count);
/* The words heard (the decoder's, valid until its next call), or NULL; the
   confidence is 0..1, and 0 when nothing was heard. */
const char *tv_end(tv_ear *ear, double *confidence);
/* Frees what the ear holds, its decoder too. */
void tv_free(tv_ear *ear);

#ifdef __cplusplus
}
#endif
