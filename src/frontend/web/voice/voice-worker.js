// The recogniser's thread: pocketsphinx (voice.js, voice.wasm, the model in
// voice.data) decodes one sentence per push of the talk key, so the game's loop never
// waits for it. Messages in: {grammar}, {start}, {frames}, {end}; out: {ready},
// {failed}, {heard, confidence, ms} where ms is from the end of speech to the words.
'use strict';
importScripts('voice.js');
var M = null;
var waiting = [];
var talking = false;

function withString(text, use) {
  var size = M.lengthBytesUTF8(text) + 1;
  var ptr = M._malloc(size);
  M.stringToUTF8(text, ptr, size);
  try { return use(ptr); } finally { M._free(ptr); }
}

function handle(m) {
  if (m.grammar !== undefined) {
    var status = withString(m.grammar, function (p) { return M._vr_grammar(p); });
    if (status !== 0) postMessage({ failed: 'the grammar was refused (' + status + ')' });
  } else if (m.start) {
    talking = M._vr_start() === 0;
  } else if (m.frames) {
    if (!talking) return;
    var ptr = M._malloc(m.frames.length * 2);
    M.HEAP16.set(m.frames, ptr >> 1);
    M._vr_feed(ptr, m.frames.length);
    M._free(ptr);
  } else if (m.end) {
    if (!talking) {
      postMessage({ heard: '', confidence: 0, ms: 0 });
      return;
    }
    talking = false;
    var at = performance.now();
    var words = M.UTF8ToString(M._vr_end());
    postMessage({ heard: words, confidence: M._vr_confidence(), ms: performance.now() - at });
  }
}

onmessage = function (e) {
  if (M) handle(e.data);
  else waiting.push(e.data);
};

TarmivoVoice().then(function (module) {
  var status = module._vr_init();
  if (status !== 0) {
    postMessage({ failed: 'the speech model could not be loaded (' + status + ')' });
    return;
  }
  M = module;
  postMessage({ ready: true });
  waiting.splice(0).forEach(handle);
}, function (err) {
  postMessage({ failed: 'the recogniser could not start (' + err + ')' });
});
