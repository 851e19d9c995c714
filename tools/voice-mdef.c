/* Writes an acoustic model's phone definitions (mdef) as text, so that the page's
   model can keep only the triphones of the words it knows (tools/web-voice.sh).
   Built by Emscripten from pocketsphinx's own reader and run under node.
     node voice-mdef.js IN OUT */
#include <stdio.h>
#include "bin_mdef.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: voice-mdef IN OUT\n");
    return 2;
  }
  bin_mdef_t *m = bin_mdef_read(NULL, argv[1]);
  if (!m) return 1;
  return bin_mdef_write_text(m, argv[2]) < 0 ? 1 : 0;
}
