// The microphone's frames for the recogniser, on the audio thread: the input at the
// audio context's own rate, averaged down to 16 kHz mono 16-bit and posted in chunks
// of about 50 ms while the talk key is held, or all the time once the microphone is
// open ({open: frames}: the page finds the sentences in them). The loudness is posted
// always, so the page (and a test) can tell speech from silence.
'use strict';
var OUT_RATE = 16000;
var CHUNK = 800;  // 50 ms at 16 kHz

class TarmivoCapture extends AudioWorkletProcessor {
  constructor() {
    super();
    this.step = sampleRate / OUT_RATE;  // input samples per output sample
    this.phase = 0;                     // how far into the next output sample we are
    this.sum = 0;
    this.count = 0;
    this.talking = false;
    this.open = false;
    this.out = new Int16Array(CHUNK);
    this.filled = 0;
    this.energy = 0;
    this.energyCount = 0;
    var self = this;
    this.port.onmessage = function (e) {
      if (e.data.open) {
        self.open = true;
        self.filled = 0;
        self.phase = 0; self.sum = 0; self.count = 0;
      } else if (e.data.talk === true) {
        self.talking = true;
        self.filled = 0;
        self.phase = 0; self.sum = 0; self.count = 0;
        self.port.postMessage({ start: true });
      } else if (e.data.talk === false && self.talking) {
        self.talking = false;
        self.flush();
        self.port.postMessage({ end: true });
      }
    };
  }

  flush() {
    if (this.filled === 0) return;
    var chunk = this.out.slice(0, this.filled);
    if (this.open) this.port.postMessage({ open: chunk }, [chunk.buffer]);
    else this.port.postMessage({ frames: chunk }, [chunk.buffer]);
    this.filled = 0;
  }

  process(inputs) {
    var input = inputs[0];
    if (!input || !input.length) return true;
    var channel = input[0];
    for (var i = 0; i < channel.length; ++i) {
      var x = channel[i];
      this.energy += x * x;
      ++this.energyCount;
      if (!this.talking && !this.open) continue;
      // A box filter over each output sample's span of input: enough against aliasing
      // for speech whose useful band ends well below 8 kHz.
      this.sum += x;
      ++this.count;
      this.phase += 1;
      if (this.phase >= this.step) {
        this.phase -= this.step;
        var v = this.sum / this.count;
        this.sum = 0;
        this.count = 0;
        this.out[this.filled++] = Math.max(-32768, Math.min(32767, Math.round(v * 32767)));
        if (this.filled === CHUNK) this.flush();
      }
    }
    if (this.energyCount >= sampleRate / 20) {
      this.port.postMessage({ level: Math.sqrt(this.energy / this.energyCount) });
      this.energy = 0;
      this.energyCount = 0;
    }
    return true;
  }
}

registerProcessor('tarmivo-capture', TarmivoCapture);
