#pragma once
/* How a sentence is decoded, shared by the window's recogniser (Sphinx.cpp) and the
   page's (src/frontend/web/voice/Recogniser.c, built by Emscripten), so that both weigh
   a sentence alike: the decoder's settings, the grammar set from JSGF text, and the
   words heard with how sure the decoder is of them. */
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

/* The words of the sentence just ended (the decoder's, valid until its next call), or
   NULL; the confidence is 0..1, and 0 when nothing was heard. */
const char *tv_words(ps_decoder_t *ps, double *confidence);

#ifdef __cplusplus
}
#endif
