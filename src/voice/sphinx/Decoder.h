#pragma once
/* How a sentence is decoded, shared by the window's recogniser (Sphinx.cpp) and the
   page's (src/frontend/web/voice/Recogniser.c, built by Emscripten), so that both weigh
   a sentence alike: the decoder's settings, the grammar set from JSGF text, and one
   push of the talk key from the first frame to the words.

   The decoder normalises the speech by a running cepstral mean carried over from
   earlier sentences. The first sentence of a run, or the first after a change of
   voice, microphone or room, starts from a mean that is not the speaker's, and is
   then often lost to the grammar's garbage loop. So the sentence's samples are kept
   while it is fed, and a hearing that is nothing or garbage is heard once more from
   the mean of the sentence itself; the one after it starts from that mean. */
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

/* One sentence: the samples heard so far. Zero-initialise; tv_free at the end. */
typedef struct tv_sentence {
  short *samples;
  size_t count, capacity;
  int started;
} tv_sentence;

int tv_start(ps_decoder_t *ps, tv_sentence *s);
int tv_feed(ps_decoder_t *ps, tv_sentence *s, const short *samples, size_t count);
/* The words heard (the decoder's, valid until its next call), or NULL; the
   confidence is 0..1. */
const char *tv_end(ps_decoder_t *ps, tv_sentence *s, double *confidence);
void tv_free(tv_sentence *s);

#ifdef __cplusplus
}
#endif
