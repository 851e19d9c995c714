// The page's half of the browser front end: the canvas, the browser's events, the
// sound graph and the stored files. The game itself (WebMain.cpp) is called through
// Module._web_*; it calls back through Module.tarmivoPage.
(function () {
  'use strict';
  var W = 650, H = 560;
  var params = new URLSearchParams(window.location.search);
  // A test page: no real-time ticks, no sound, focus changes ignored; ticks come
  // only from tarmivo.step(n), as the headless driver's come from its script.
  var testPage = params.get('test') === '1';
  var canvas = null, context2d = null, image = null;
  var running = false;
  var lastPutAt = -1;

  // The hooks a test reads (their names are kept as they are).
  var hooks = {
    ready: false,
    firstPictureMs: null,
    // How long the last picture of a shift took to make (its report and drawing).
    pictureMs: null,
    step: function (n) {
      var going = !!Module._web_step(n | 0);
      if (touchShown) updateTouch();
      return going;
    },
    timerStats: function () { return answer(Module._web_timer_stats()); },
    resetTimerStats: function () { Module._web_reset_timer_stats(); },
    pickerEntries: function () { return answer(Module._web_picker_entries()); },
    files: function () { return answer(Module._web_files()); },
    state: function () { return answer(Module._web_state()); },
    // The shift's log so far, as the driver's `log` prints it.
    log: function () { return answer(Module._web_log()); },
    // Resolves once every saved file has reached IndexedDB.
    whenSaved: function () { return new Promise(function (resolve) { afterStored(resolve); }); },
    // The sound's state: 'none' before the first key or click (or without WebAudio),
    // else the audio context's ('running', 'suspended').
    audioState: function () { return audio ? audio.state : 'none'; },
    // What picking a file in the upload chooser does, for a test that cannot click it.
    upload: function (name, text) { uploadBytes(name, new TextEncoder().encode(text)); },
    // The picture of the shift under the game: {name, width, height}, or null before
    // the first one.
    shiftPicture: function () { return shown; },
    // From the last touch button's press to its picture on the canvas (ms); null when
    // the press changed nothing on the picture.
    tapToPictureMs: null,
    // One frame's look at the pads, for a test page (which has no frames of its own).
    padFrame: function () { pollPads(); },
    // The rumbles asked for, each [ms, strength].
    rumbles: [],
    // Letters the touch controls offer in place of the game's (a string such as
    // 'abc'), for a test of the layout with more aircraft than a scene has; null: the
    // game's own.
    touchLetters: null,
    // When the recordings had arrived (fetched after the first picture) and the game
    // had read them (performance.now()); null before.
    soundsReadyMs: null
  };
  window.tarmivo = hooks;

  function answer(ptr) { return JSON.parse(UTF8ToString(ptr)); }

  function withString(text, use) {
    var size = lengthBytesUTF8(text) + 1;
    var ptr = Module._malloc(size);
    stringToUTF8(text, ptr, size);
    try { return use(ptr); } finally { Module._free(ptr); }
  }

  // ---- the picture ----------------------------------------------------------

  function put(ptr) {
    if (!context2d) return;
    if (!image) image = context2d.createImageData(W, H);
    image.data.set(HEAPU8.subarray(ptr, ptr + W * H * 4));
    context2d.putImageData(image, 0, 0);
    lastPutAt = performance.now();
    if (hooks.firstPictureMs === null) hooks.firstPictureMs = lastPutAt;
  }

  // The whole picture always in view: the largest whole number of device pixels
  // per game pixel that fits beside the title and the keys line (or the touch
  // controls), so every block stays sharp. Where the largest whole number leaves
  // much of the room empty (below one, or a phone's dense screen that fits 1.8) the
  // picture fills the room exactly instead, smoothed below one device pixel per game
  // pixel so that thin strokes of the block fonts blend rather than vanish.
  function fit() {
    if (!canvas) return;
    var ratio = window.devicePixelRatio || 1;
    var roomW, roomH;
    var viewW = document.documentElement.clientWidth, viewH = window.innerHeight;
    if (touchShown) {
      var a = document.getElementById('pad-a'), b = document.getElementById('pad-b');
      if (viewW > viewH) {
        roomW = viewW - a.offsetWidth - b.offsetWidth - 24;
        roomH = viewH - 8;
      } else {
        roomW = viewW - 8;
        roomH = viewH - a.offsetHeight - b.offsetHeight - 24;
      }
    } else {
      var other = 0;
      var nodes = document.querySelectorAll('.around');
      for (var i = 0; i < nodes.length; ++i) other += nodes[i].offsetHeight;
      roomW = viewW - 16;
      roomH = viewH - other - 24;
    }
    var exact = Math.max(0.05, Math.min(roomW * ratio / W, roomH * ratio / H));
    var whole = Math.floor(exact);
    // Beside the touch controls every pixel of the small screen counts: the picture
    // fills its room, smoothed where a game pixel is not a whole number of the
    // screen's.
    var scale = !touchShown && whole >= 1 && whole >= 0.75 * exact ? whole : exact;
    canvas.style.width = (W * scale / ratio) + 'px';
    canvas.style.height = (H * scale / ratio) + 'px';
    canvas.classList.toggle('smooth', scale < 1 || (touchShown && scale !== whole));
  }

  function message(text) {
    console.warn('tarmivo: ' + text);
    var line = document.getElementById('message');
    if (line) line.textContent = text;
  }

  // ---- the picture of the shift ----------------------------------------------

  var shown = null, pictureUrl = null, replayUrl = null;

  // The game asks once the event that ended the shift (or began a replay from disk)
  // is over: the report behind the picture replays the whole log.
  function pictureDue() {
    setTimeout(function () {
      if (!running) return;
      var start = performance.now();
      Module._web_shift_picture();
      hooks.pictureMs = performance.now() - start;
    }, 0);
  }

  function shiftPicture(ptr, width, height, name, log) {
    var section = document.getElementById('shift');
    var picture = document.getElementById('shift-picture');
    if (!section || !picture) return;
    picture.width = width;
    picture.height = height;
    var data = picture.getContext('2d').createImageData(width, height);
    data.data.set(HEAPU8.subarray(ptr, ptr + width * height * 4));
    picture.getContext('2d').putImageData(data, 0, 0);
    if (replayUrl) URL.revokeObjectURL(replayUrl);
    replayUrl = URL.createObjectURL(new Blob([log], { type: 'text/plain' }));
    var replay = document.getElementById('shift-replay');
    replay.href = replayUrl;
    replay.download = name + '.txt';
    var download = document.getElementById('shift-download');
    download.removeAttribute('href');
    picture.toBlob(function (blob) {
      if (pictureUrl) URL.revokeObjectURL(pictureUrl);
      pictureUrl = URL.createObjectURL(blob);
      download.href = pictureUrl;
      download.download = name + '.png';
    }, 'image/png');
    document.getElementById('shift-name').textContent = name;
    section.hidden = false;
    shown = { name: name, width: width, height: height };
  }

  // ---- keys, mouse, focus ----------------------------------------------------

  var keyCodes = {
    'Enter': 13, ' ': 32, 'Escape': 27, 'ArrowLeft': 37, 'ArrowUp': 38, 'ArrowRight': 39, 'ArrowDown': 40,
    'F1': 112, 'PageUp': 33, 'PageDown': 34, 'Home': 36, 'End': 35, 'F8': 119, 'F9': 120, 'F11': 122, 'F12': 123
  };
  // Keys the browser would use for itself (help, fullscreen, developer tools,
  // scrolling, moving the focus, going back).
  var browserKeys = { 'F1': 1, 'F11': 1, 'F12': 1, 'ArrowLeft': 1, 'ArrowUp': 1, 'ArrowRight': 1, 'ArrowDown': 1,
                      ' ': 1, 'Tab': 1, 'Enter': 1, 'Backspace': 1, 'PageUp': 1, 'PageDown': 1, 'Home': 1, 'End': 1 };

  function gameHasFocus() {
    var a = document.activeElement;
    return running && (!a || a === document.body || a === canvas);
  }

  function onKey(e) {
    if (onTalkKey(e)) return;
    if (!gameHasFocus()) return;
    startAudio();
    if (e.key === 'Enter' && e.altKey) {
      e.preventDefault();
      toggleFullscreen();
      return;
    }
    if (e.ctrlKey || e.metaKey) return;  // the browser's own shortcuts
    var vk = keyCodes[e.key];
    if (vk) {
      Module._web_key(vk);
    } else if (e.key.length === 1 && e.key.charCodeAt(0) > 32 && e.key.charCodeAt(0) < 127) {
      // A character, as the window's text input gives it; Space came as a key.
      Module._web_char(e.key.charCodeAt(0), e.shiftKey ? 1 : 0);
      e.preventDefault();
    }
    if (browserKeys[e.key]) e.preventDefault();
    afterInput();
  }

  function toggleFullscreen() {
    // With the touch controls the whole page goes fullscreen, controls and all.
    var whole = touchShown ? document.documentElement : canvas;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (whole.requestFullscreen) whole.requestFullscreen().catch(function () { });
  }

  // The client-area point under the pointer; null outside the picture. In
  // fullscreen the canvas fills the screen and the picture keeps its proportions in
  // the middle of it.
  function clientPoint(e) {
    var r = canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return null;
    var scale = Math.min(r.width / W, r.height / H);
    var left = r.left + (r.width - W * scale) / 2, top = r.top + (r.height - H * scale) / 2;
    var x = Math.floor((e.clientX - left) / scale), y = Math.floor((e.clientY - top) / scale);
    if (x < 0 || y < 0 || x >= W || y >= H) return null;
    return [x, y];
  }

  // A mouse clicks as its button goes down; a finger as it lifts, when the browser
  // lets the page start the sound or open the upload's file chooser.
  function onMouseDown(e) {
    if (!running) return;
    if (e.pointerType === 'touch') {
      e.preventDefault();  // no mouse events after it
      if (e.type !== 'pointerup') return;
    } else if (e.type !== 'pointerdown') {
      return;
    }
    canvas.focus();
    startAudio();
    if (e.button !== 0 && e.button !== 2) return;
    var p = clientPoint(e);
    if (!p) return;
    e.preventDefault();
    Module._web_click(p[0], p[1], e.button === 2 ? 1 : 0);
    pointAt(e);
    afterInput();
  }

  // A crosshair over the radar scope, the usual arrow elsewhere.
  function pointAt(e) {
    var p = running && clientPoint(e);
    canvas.style.cursor = p && Module._web_over_scope(p[0], p[1]) ? 'crosshair' : 'default';
  }

  var wheelRest = 0;
  function onWheel(e) {
    if (!running) return;
    e.preventDefault();
    // Pixels, lines or pages to notches; a touchpad's small steps add up.
    var perNotch = e.deltaMode === 0 ? 100 : (e.deltaMode === 1 ? 3 : 1);
    wheelRest += -e.deltaY / perNotch;
    var notches = wheelRest > 0 ? Math.floor(wheelRest) : Math.ceil(wheelRest);
    wheelRest -= notches;
    if (notches) Module._web_wheel(notches);
    afterInput();
  }

  function onFocus(gained) {
    if (!running || testPage) return;
    Module._web_focus(gained ? 1 : 0);
    afterInput();
  }

  function keepJournal() {
    if (running) Module._web_keep_journal();
  }

  function afterInput() {
    if (running && !Module._web_running()) ended();
    else if (touchShown) updateTouch();
  }

  function ended() {
    running = false;
    message('The game has ended. Reload the page to play again.');
  }

  // ---- pads ------------------------------------------------------------------

  // The standard mapping's button numbers, in the game's order of pad buttons: south,
  // east, west, north, left and right shoulder, the d-pad's up, down, left, right,
  // start, back.
  var padButtons = [0, 1, 2, 3, 4, 5, 12, 13, 14, 15, 9, 8];
  var padsPresent = {}, padHeld = 0, padUsed = false;
  // The left trigger is the pad's talk key, held as Tab is.
  var PAD_TALK = 6, padTalking = false;

  function standardPads() {
    var all = navigator.getGamepads ? navigator.getGamepads() : [];
    var pads = [];
    for (var i = 0; i < (all ? all.length : 0); ++i) {
      var p = all[i];
      if (p && p.connected !== false && p.mapping === 'standard') pads.push(p);
    }
    return pads;
  }

  // Once a frame: pads plugged in or pulled out, then what they hold, to the game's
  // one pad reader (its dead zone and repeats are the window's too).
  function pollPads() {
    if (!running) return;
    var pads;
    try { pads = standardPads(); } catch (err) { return; }
    var present = {}, held = 0, x = 0, y = 0, talking = false;
    pads.forEach(function (p) {
      present[p.index] = true;
      var trigger = p.buttons[PAD_TALK];
      if (trigger && (trigger.pressed || trigger.value > 0.5)) talking = true;
      if (!padsPresent[p.index]) Module._web_pad_connected(1);
      for (var b = 0; b < padButtons.length; ++b) {
        var button = p.buttons[padButtons[b]];
        if (button && (button.pressed || button.value > 0.5)) held |= 1 << b;
      }
      if (p.axes.length >= 2) {
        if (Math.abs(p.axes[0]) > Math.abs(x)) x = p.axes[0];
        if (Math.abs(p.axes[1]) > Math.abs(y)) y = p.axes[1];
      }
    });
    for (var index in padsPresent) {
      if (!present[index]) Module._web_pad_connected(0);
    }
    padsPresent = present;
    if (talking !== padTalking) {
      padTalking = talking;
      talk(talking);
    }
    if (pads.length === 0 && padHeld === 0) return;
    padHeld = held;
    if (Module._web_pad(held, Math.round(x * 1000), Math.round(y * 1000)) > 0) padPressed();
    afterInput();
  }

  // A pad used once: the page's line of keys gives way to the pad's buttons.
  function padPressed() {
    startAudio();
    if (padUsed) return;
    padUsed = true;
    var keys = document.getElementById('keys-line'), pad = document.getElementById('pad-keys');
    if (keys) keys.hidden = true;
    if (pad) pad.hidden = false;
    fit();
  }

  function rumble(ms, strength) {
    hooks.rumbles.push([ms, strength]);
    var pads;
    try { pads = standardPads(); } catch (err) { return; }
    pads.forEach(function (p) {
      var actuator = p.vibrationActuator;
      if (!actuator || !actuator.playEffect) return;
      try {
        var done = actuator.playEffect('dual-rumble', { duration: ms, strongMagnitude: strength,
                                                       weakMagnitude: strength });
        if (done && done.catch) done.catch(function () { });
      } catch (err) { }
    });
  }

  // ---- the voice ------------------------------------------------------------------
  //
  // Push to talk: the settings file's talk key ([Main] TalkKey, Tab unless set, as in
  // the window) or the Talk button held. The recogniser (voice-worker.js: pocketsphinx
  // in a worker) and the microphone are set up the first time the player talks, never
  // before, so a page that is never spoken to fetches none of it. The microphone's
  // frames come through an AudioWorklet (voice-capture.js) at 16 kHz; the sentence
  // heard goes to the game, which acts on it between ticks. With [Main] OpenMic=1 the
  // first press opens the microphone for good, and the game's own voice activity
  // detection (the window's) cuts the sentences; [Main] Voice=0 keeps voice off.

  var voice = { state: 'off', worker: null, capture: null, context: null, grammar: null, talking: false,
                level: 0, heard: null, confidence: 0, ms: null, count: 0, told: false,
                releasedAt: 0, releaseToWordsMs: null, startedAt: 0, readyMs: null,
                settings: { enabled: true, openMic: false, talkKey: { name: 'Tab', code: 'Tab', key: 'Tab' } } };
  hooks.voice = function () {
    // heard: the recogniser's last words; game: what the game made of the last
    // sentence it was handed ({heard, understood}).
    return { state: voice.state, talking: voice.talking, level: voice.level, heard: voice.heard,
             confidence: voice.confidence, ms: voice.ms, count: voice.count,
             releaseToWordsMs: voice.releaseToWordsMs, readyMs: voice.readyMs, settings: voice.settings,
             game: running ? answer(Module._web_voice_last()) : null };
  };

  function voiceFailed(why) {
    if (voice.state === 'failed') return;
    voice.state = 'failed';
    if (voice.worker) voice.worker.terminate();
    if (running) Module._web_voice_status(0, 0);
    message('Voice off: ' + why + '.');
  }

  // The microphone first: without one, nothing of the recogniser is fetched.
  function voiceStart() {
    voice.state = 'loading';
    voice.startedAt = performance.now();
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia || !window.AudioWorkletNode) {
      voiceFailed('this browser gives the page no microphone');
      return;
    }
    message('Voice: loading the recogniser...');
    navigator.mediaDevices.getUserMedia({ audio: { channelCount: 1, echoCancellation: true, noiseSuppression: false,
                                                   autoGainControl: true } })
      .then(function (stream) {
        voice.worker = new Worker('voice-worker.js');
        voice.worker.onmessage = function (e) { voiceFromWorker(e.data); };
        voice.worker.onerror = function (e) { voiceFailed('the recogniser could not be loaded (' + e.message + ')'); };
        var context = new AudioContext();
        voice.context = context;
        return context.audioWorklet.addModule('voice-capture.js').then(function () {
          var source = context.createMediaStreamSource(stream);
          var capture = new AudioWorkletNode(context, 'tarmivo-capture', { numberOfOutputs: 0 });
          capture.port.onmessage = function (e) { voiceFromCapture(e.data); };
          source.connect(capture);
          voice.capture = capture;
          voiceReady();
        });
      })
      .catch(function (err) { voiceFailed('no microphone (' + (err && err.message || err) + ')'); });
  }

  // Both halves up: the recogniser and the microphone.
  function voiceReady() {
    if (voice.state !== 'loading' || !voice.capture || !voice.workerReady) return;
    voice.state = 'ready';
    voice.readyMs = performance.now() - voice.startedAt;
    if (running) Module._web_voice_status(1, 0);
    // Kept for playing offline, now that the player has used them.
    if ('serviceWorker' in navigator && window.location.protocol !== 'file:')
      navigator.serviceWorker.ready.then(function (r) { if (r.active) r.active.postMessage('keep-voice'); });
    if (!voice.told) {
      var key = voice.settings.talkKey.name;
      if (voice.settings.openMic)
        message('Voice on: the microphone is open; say, for example, "Bravo, climb to four thousand".');
      else
        message('Voice on: hold ' + (touchShown ? 'Talk (or ' + key + ')' : padUsed ? key + ' (or the left trigger)' : key) +
                ' and say, for example, "Bravo, climb to four thousand".');
    }
    voice.told = true;
    if (voice.settings.openMic) voice.capture.port.postMessage({ open: true });
  }

  function voiceFromWorker(m) {
    if (m.ready) {
      voice.workerReady = true;
      voiceReady();
    } else if (m.failed) {
      voiceFailed(m.failed);
    } else if (m.heard !== undefined) {
      voice.heard = m.heard;
      voice.confidence = m.confidence;
      voice.ms = m.ms;
      voice.releaseToWordsMs = performance.now() - voice.releasedAt;
      ++voice.count;
      if (running) withString(m.heard, function (p) { Module._web_voice_heard(p, m.confidence); });
    }
  }

  // The capture's messages, passed on in their order, so the worker sees the start,
  // the frames and the end of a sentence as they were spoken.
  function voiceFromCapture(m) {
    if (m.level !== undefined) voice.level = m.level;
    else if (m.open) listen(m.open);
    else voice.worker.postMessage(m, m.frames ? [m.frames.buffer] : []);
  }

  // The open microphone's frames through the game's voice activity detection, which
  // says where a sentence starts and ends; the sentence goes on to the worker as a
  // held talk key's would.
  function listen(frames) {
    if (!running || voice.state !== 'ready') return;
    var ptr = Module._malloc(frames.length * 2);
    HEAPU8.set(new Uint8Array(frames.buffer, frames.byteOffset, frames.length * 2), ptr);
    var steps = answer(Module._web_voice_listen(ptr, frames.length));
    Module._free(ptr);
    var from = Module._web_voice_listened();
    steps.forEach(function (step) {
      if (step === 'start') {
        sentence(true);
        voice.worker.postMessage({ start: true });
      } else if (step === 'end') {
        sentence(false);
        voice.worker.postMessage({ end: true });
      } else {
        var chunk = new Int16Array(HEAPU8.buffer.slice(from, from + step * 2));
        from += step * 2;
        voice.worker.postMessage({ frames: chunk }, [chunk.buffer]);
      }
    });
  }

  // A sentence begins or ends, by the talk key or by the voice itself.
  function sentence(begins) {
    voice.talking = begins;
    Module._web_voice_status(1, begins ? 1 : 0);
    if (begins) {
      // The grammar follows the scope: sent again only when the aircraft changed.
      var grammar = UTF8ToString(Module._web_voice_grammar());
      if (grammar !== voice.grammar) {
        voice.grammar = grammar;
        voice.worker.postMessage({ grammar: grammar });
      }
      stopSpeech();
    } else {
      voice.releasedAt = performance.now();
    }
  }

  function talk(down) {
    if (!running || !voice.settings.enabled) return;
    // A browser may hold the microphone's audio context until the player's own act
    // (a key, or a finger lifted): every press and release asks again.
    if (voice.context && voice.context.state === 'suspended') voice.context.resume();
    if (voice.state === 'off' && down) voiceStart();
    // An open microphone: the first press has opened it, and the voice talks.
    if (voice.settings.openMic) return;
    if (down === voice.talking) return;
    if (voice.state !== 'ready') return;
    sentence(down);
    voice.capture.port.postMessage({ talk: down });
  }
  hooks.talk = talk;

  // The talk key by its place on the keyboard (the code), or by its meaning where a
  // browser gives no code.
  function onTalkKey(e) {
    var key = voice.settings.talkKey;
    if (!voice.settings.enabled || (e.code ? e.code !== key.code : e.key !== key.key) || !gameHasFocus())
      return false;
    e.preventDefault();
    if (!e.repeat) talk(e.type === 'keydown');
    return true;
  }

  // What the settings file says of voice, and the page's own lines that name the keys.
  function readVoiceSettings() {
    voice.settings = answer(Module._web_voice_settings());
    var keys = document.getElementById('talk-keys');
    if (keys) {
      keys.hidden = !voice.settings.enabled;
      keys.textContent = voice.settings.talkKey.name + (voice.settings.openMic ? ': microphone on' : ' (hold): talk') +
                         ' \u00b7 ';
    }
    var button = document.querySelector('button[data-action="talk"]');
    if (button) button.hidden = !voice.settings.enabled;
  }

  // ---- touch controls ----------------------------------------------------------
  //
  // Real buttons, each pressing the key it stands for through the same calls as the
  // keyboard, so a shift played by finger writes the same log. The letters of the
  // aircraft that can be selected now, and the keys of the screen in view (the skill
  // levels of the main menu, a replay's seeking), follow the game.

  var touchShown = false, touchAskedAt = 0, touchKeys = '', reportArmed = false;
  // The letter buttons by their letter: a button stays the same element for as long
  // as its aircraft can be selected, so a finger already on it keeps its tap.
  var letterButtons = {};

  // A replay's seeking keys (the main menu's keys come from the game, with its lines).
  var replayKeys = [[36, 'Start', '|<'], [33, 'Back a minute', '<<'], [34, 'Ahead a minute', '>>'],
                    [35, 'Last minute', '>|']];

  function setUpTouch() {
    var asked = params.get('touch');
    touchShown = asked === '1' || (asked !== '0' && window.matchMedia && matchMedia('(pointer: coarse)').matches);
    document.body.classList.toggle('touch', touchShown);
    var buttons = document.querySelectorAll('#pad-b button, #shift-close');
    for (var i = 0; i < buttons.length; ++i) wireButton(buttons[i]);
    if (touchShown) {
      Module._web_touch_shown();
      updateTouch();
    }
    fit();
  }

  // A button acts on its click, which a browser counts as the player's own act (a
  // finger's touch does not count until it lifts): only then may the page start the
  // sound, go fullscreen or open the upload's file chooser. It never takes the focus
  // from the game, whose keys go on working.
  function wireButton(button) {
    button.tabIndex = -1;
    if (button.dataset.action === 'talk') {
      // Held, as a radio's push-to-talk: the sentence is what is said meanwhile.
      button.addEventListener('pointerdown', function (e) {
        e.preventDefault();
        button.setPointerCapture(e.pointerId);
        button.classList.add('lit');
        talk(true);
      });
      var release = function () { button.classList.remove('lit'); talk(false); };
      button.addEventListener('pointerup', release);
      button.addEventListener('pointercancel', release);
      return;
    }
    button.addEventListener('pointerdown', function (e) { e.preventDefault(); });
    button.addEventListener('click', function () { pressButton(button); });
  }

  function pressButton(button) {
    if (!running) return;
    var pressedAt = performance.now();
    startAudio();
    var action = button.dataset.action;
    if (action === 'fullscreen') {
      toggleFullscreen();
    } else if (action === 'report') {
      var now = answer(Module._web_touch());
      if (now.selected) {
        // The game answers a report only with nothing selected: the selection is
        // let go first, as the pad's west does.
        Module._web_key(27);
        Module._web_char(now.selected.toUpperCase().charCodeAt(0), 1);
        reportArmed = false;
      } else {
        reportArmed = !reportArmed;
      }
    } else if (action === 'picture') {
      showShiftPicture(true);
    } else if (action === 'close-picture') {
      showShiftPicture(false);
    } else if (action === 'letter') {
      var c = button.dataset.char;
      if (reportArmed) Module._web_char(c.toUpperCase().charCodeAt(0), 1);
      else Module._web_char(c.charCodeAt(0), 0);
      reportArmed = false;
    } else if (button.dataset.char) {
      Module._web_char(button.dataset.char.charCodeAt(0), 0);
    } else if (button.dataset.key) {
      Module._web_key(+button.dataset.key);
    }
    afterInput();
    hooks.tapToPictureMs = lastPutAt >= pressedAt ? lastPutAt - pressedAt : null;
    updateTouch();
  }

  function makeButton(label, text, data) {
    var b = document.createElement('button');
    b.setAttribute('aria-label', label);
    b.textContent = text;
    for (var k in data) b.dataset[k] = data[k];
    wireButton(b);
    return b;
  }

  // Follows the game: the letters as aircraft come and go, the screen's keys when
  // the screen changes; a button that stays is left as it is.
  function updateTouch() {
    touchAskedAt = performance.now();
    if (!running || !touchShown) return;
    var now = answer(Module._web_touch());
    if (hooks.touchLetters !== null) now.letters = hooks.touchLetters;
    if (now.state !== 5) reportArmed = false;
    if (updateLetters(now.letters, now.selected)) refit();
    var say = document.querySelector('[data-action="report"]');
    say.classList.toggle('armed', reportArmed);
    say.textContent = reportArmed ? 'TAP A LETTER' : 'Say';
    document.getElementById('letters').classList.toggle('armed', reportArmed);

    var replay = now.state === 10 || now.state === 11;
    var keys = now.help || now.picker ? 'none' : now.state === 3 ? 'menu' : replay ? 'replay'
             : now.state === 0 && now.offer ? 'title' : 'none';
    // The picture of the shift is a tap away wherever the game is not being played.
    var picture = !!shown && !now.help && !now.picker && now.state !== 5 && now.state !== 6;
    var seen = keys + '|' + picture;
    if (seen === touchKeys) return;
    touchKeys = seen;
    var box = document.getElementById('keys');
    box.textContent = '';
    if (keys === 'title') {
      // The first visit's offer of the training takes T.
      box.appendChild(makeButton('Training', 'T', { char: 'T' }));
    } else if (keys === 'menu') {
      now.menu.forEach(function (k) { box.appendChild(makeButton(k[1], k[0], { char: k[0] })); });
    } else if (keys === 'replay') {
      replayKeys.forEach(function (k) { box.appendChild(makeButton(k[1], k[2], { key: String(k[0]) })); });
    }
    if (picture) box.appendChild(makeButton('Picture of the shift', 'Picture', { action: 'picture' }));
    refit();
  }

  // Another row of buttons takes its room from the picture, one fewer gives it back.
  var controlsHeight = -1;
  function refit() {
    var a = document.getElementById('pad-a'), b = document.getElementById('pad-b');
    var height = a.offsetHeight + b.offsetHeight;
    if (height === controlsHeight) return;
    controlsHeight = height;
    fit();
  }

  // Whether a button came or went.
  function updateLetters(letters, selected) {
    var box = document.getElementById('letters');
    var changed = false;
    for (var gone in letterButtons) {
      if (letters.indexOf(gone) < 0) {
        letterButtons[gone].remove();
        delete letterButtons[gone];
        changed = true;
      }
    }
    // From the last letter back, each before the one after it: letter order.
    var after = null;
    for (var i = letters.length - 1; i >= 0; --i) {
      var c = letters[i];
      var b = letterButtons[c];
      if (!b) {
        b = makeButton('Select ' + c.toUpperCase(), c.toUpperCase(), { action: 'letter', char: c });
        letterButtons[c] = b;
      }
      if (b.nextSibling !== after || b.parentNode !== box) {
        box.insertBefore(b, after);
        changed = true;
      }
      b.classList.toggle('lit', c === selected);
      after = b;
    }
    return changed;
  }

  // On a touch page the picture of the shift opens over the game and closes again.
  function showShiftPicture(open) {
    document.body.classList.toggle('shift-open', open && !!shown);
  }

  // ---- the loop --------------------------------------------------------------

  function frame() {
    if (!running) return;
    if (!Module._web_frame()) ended();
    else if (touchShown && performance.now() - touchAskedAt > 150) updateTouch();
  }

  // The pads are looked at once a drawn frame; a page not drawn is not played.
  function animate() {
    pollPads();
    frame();
    if (running) window.requestAnimationFrame(animate);
  }

  // ---- sound -----------------------------------------------------------------

  var audio = null, volume = null, gainPercent = 20;
  var channels = [];

  // Browsers start sound only from a player's key or click.
  function startAudio() {
    if (testPage) return;
    try {
      if (!audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        audio = new Context();
        volume = audio.createGain();
        volume.gain.value = gainPercent / 100;
        volume.connect(audio.destination);
      }
      if (audio.state === 'suspended') audio.resume();
    } catch (err) {
      audio = null;  // no sound, the game plays on
    }
  }

  function audioStart(channel, playback, ptr, count) {
    if (!audio || audio.state !== 'running') return 0;
    audioStop(channel);
    try {
      var buffer = audio.createBuffer(1, count, 44100);
      var samples = buffer.getChannelData(0);
      for (var i = 0; i < count; ++i) samples[i] = (HEAPU8[ptr + i] - 128) / 128;
      var source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(volume);
      // Where the audio clock stands still (a device gone, or none at all, as in a
      // headless browser) the source never ends; its end is then reported a little
      // after it was due, so no player waits for ever.
      var playing = { source: source, playback: playback, due: performance.now() + buffer.duration * 1000 + 500 };
      source.onended = function () {
        if (channels[channel] !== playing) return;
        channels[channel] = null;
        Module._web_audio_ended(channel, playback);
      };
      channels[channel] = playing;
      source.start();
      return 1;
    } catch (err) {
      channels[channel] = null;
      return 0;
    }
  }

  // Cuts the channel off and reports its playback's end at once.
  function audioStop(channel) {
    var playing = channels[channel];
    if (!playing) return;
    channels[channel] = null;
    playing.source.onended = null;
    try { playing.source.stop(); } catch (err) { }
    Module._web_audio_ended(channel, playing.playback);
  }

  // The player talks: the pilots stop talking, as on a shared radio channel.
  function stopSpeech() {
    for (var channel = 0; channel < channels.length; ++channel) audioStop(channel);
  }

  // Called on every turn of the game's loop.
  function audioPoll() {
    var now = performance.now();
    for (var channel = 0; channel < channels.length; ++channel) {
      if (channels[channel] && now > channels[channel].due) audioStop(channel);
    }
  }

  function audioGain(percent) {
    gainPercent = percent;
    if (volume) volume.gain.value = percent / 100;
  }

  // The recordings come after the first picture, so that a slow network or a slow
  // phone shows the title first. A phrase asked for before they are here is
  // silent; without them at all the game plays on silently.
  var SOUNDS = '/tarmivo/share/tarmivo/assets/sounds/';

  function fetchSounds() {
    fetch('tarmivo.data').then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (data) {
      // One line of JSON, [[path, size], ...], then the files one after the other.
      var bytes = new Uint8Array(data);
      var end = bytes.indexOf(10);
      if (end < 0) throw new Error('no index');
      var index = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end)));
      var at = end + 1;
      index.forEach(function (entry) {
        var path = SOUNDS + entry[0];
        if (at + entry[1] > bytes.length) throw new Error('cut short');
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes.subarray(at, at + entry[1]));
        at += entry[1];
      });
      Module._web_recordings_arrived();
      hooks.soundsReadyMs = performance.now();
    }).catch(function (err) {
      console.warn('tarmivo: no sound recordings (' + err + '); playing without sound');
    });
  }

  // ---- files -----------------------------------------------------------------
  //
  // The home folder lives in the page's memory, loaded from IndexedDB before the game
  // starts (in the database and the form of emscripten's IDBFS). The game tells the
  // page of every file it changed (a save; its journal's write-out or removal:
  // WebMain.cpp says when, and which tab a journal belongs to), and the page stores
  // that one file, in the order of the changes: written when it is in memory, removed
  // from storage when it is gone. Nothing else in storage is touched, so whatever
  // another tab (or the installed page) stored stays. A file another tab stored comes
  // into this tab's memory as well (a BroadcastChannel names it), so that the replay
  // picker lists it and a new replay takes a name nobody has.

  var HOME = '/home/web_user';
  // This tab's name: its journal's and its lock's.
  var tab = Array.prototype.map.call(crypto.getRandomValues(new Uint8Array(8)), function (b) {
    return (b + 256).toString(16).substring(1);
  }).join('');
  var storing = Promise.resolve(), unstored = 0, storedWaiters = [];
  var otherTabs = typeof BroadcastChannel === 'function' ? new BroadcastChannel('tarmivo-files') : null;

  function fileStore(mode, use) {
    return new Promise(function (resolve, reject) {
      IDBFS.getDB(HOME, function (err, db) {
        if (err) { reject(err); return; }
        var transaction = db.transaction([IDBFS.DB_STORE_NAME], mode);
        var answer = {};
        transaction.oncomplete = function () { resolve(answer.value); };
        transaction.onerror = transaction.onabort = function () { reject(transaction.error); };
        use(transaction.objectStore(IDBFS.DB_STORE_NAME), answer);
      });
    });
  }

  // A file or folder of memory as IDBFS stores it; null when it is not there.
  function entryInMemory(path) {
    var stat;
    try { stat = FS.stat(path); } catch (err) { return null; }
    if (FS.isDir(stat.mode)) return { timestamp: stat.mtime, mode: stat.mode };
    if (!FS.isFile(stat.mode)) return null;
    return { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
  }

  function parentOf(path) { return path.substring(0, path.lastIndexOf('/')); }

  // Makes the stored copy of path what memory holds now.
  function storeFile(path) {
    ++unstored;
    storing = storing.then(function () {
      return fileStore('readwrite', function (store, answer) {
        // Its folders first: a visit loads them before it.
        var folders = [];
        for (var at = parentOf(path); at.length > HOME.length; at = parentOf(at)) folders.unshift(at);
        folders.forEach(function (folder) {
          var entry = entryInMemory(folder);
          if (entry) store.put(entry, folder);
        });
        var entry = entryInMemory(path);
        if (entry) store.put(entry, path);
        else store.delete(path);
        answer.value = !!entry;
      }).then(function (kept) {
        if (kept && otherTabs) otherTabs.postMessage({ stored: path });
      });
    }).catch(function (err) {
      message('Your saved files could not be stored in this browser (' + err + ').');
    }).then(function () {
      if (--unstored > 0) return;
      var waiters = storedWaiters;
      storedWaiters = [];
      waiters.forEach(function (w) { w(); });
    });
  }

  function afterStored(then) {
    if (unstored === 0) then();
    else storedWaiters.push(then);
  }

  // Another tab stored a file: this tab's memory takes it unless it holds the same or a
  // newer copy. A journal stays with its own tab.
  function storedByOtherTab(event) {
    var path = event.data && event.data.stored;
    if (typeof path !== 'string' || path.indexOf(HOME + '/') !== 0 || /\/\.current-shift/.test(path)) return;
    fileStore('readonly', function (store, answer) {
      store.get(path).onsuccess = function (e) { answer.value = e.target.result; };
    }).then(function (entry) {
      if (!entry || !entry.contents) return;
      var mine = entryInMemory(path);
      if (mine && mine.timestamp.getTime() >= entry.timestamp.getTime()) return;
      FS.mkdirTree(parentOf(path));
      FS.writeFile(path, entry.contents);
      FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
    }).catch(function (err) { console.warn('tarmivo: another tab\'s file not taken (' + err + ')'); });
  }

  function saved(path, offer) {
    storeFile(path);
    if (!offer) return;
    // A saved replay also goes to the player's own disk.
    var blob = new Blob([FS.readFile(path)], { type: 'text/plain' });
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = path.substring(path.lastIndexOf('/') + 1);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }

  function uploadBytes(name, bytes) {
    var ptr = Module._malloc(Math.max(1, bytes.length));
    HEAPU8.set(bytes, ptr);
    try {
      withString(name, function (namePtr) { Module._web_upload(namePtr, ptr, bytes.length); });
    } finally {
      Module._free(ptr);
    }
    afterInput();
  }

  function chooseUpload() {
    var input = document.getElementById('upload');
    if (!input) return;
    input.value = '';
    input.click();
  }

  // A file larger than a replay can be is never read: the game says so and closes
  // its picker.
  function onUploadChosen() {
    var input = document.getElementById('upload');
    var file = input.files && input.files[0];
    if (!file) return;
    if (file.size > Module._web_upload_limit()) {
      withString(file.name, function (namePtr) { Module._web_upload(namePtr, 0, file.size); });
      afterInput();
      canvas.focus();
      return;
    }
    file.arrayBuffer().then(function (data) {
      uploadBytes(file.name, new Uint8Array(data));
      canvas.focus();
    }, function (err) { message('The log could not be read (' + err + ').'); });
  }

  // The service worker keeps the page for playing with no network (sw.js).
  function keepOffline() {
    if (!('serviceWorker' in navigator) || window.location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch(function (err) {
      console.warn('tarmivo: no offline copy (' + err + ')');
    });
  }

  // This tab's lock, held for as long as the tab lives; then the tabs whose locks are
  // held now, whose journals are theirs (null where the browser has no Web Locks:
  // every journal left is then recovered, for no tab can be told to live).
  function claimTab() {
    var locks = navigator.locks;
    if (!locks) return Promise.resolve(null);
    return new Promise(function (held) {
      locks.request('tarmivo-tab-' + tab, function () {
        held();
        return new Promise(function () { });
      });
    }).then(function () { return locks.query(); }).then(function (now) {
      return now.held.map(function (lock) { return lock.name; })
        .filter(function (name) { return name.indexOf('tarmivo-tab-') === 0; })
        .map(function (name) { return name.substring('tarmivo-tab-'.length); });
    }).catch(function () { return null; });
  }

  // This tab's lock, the stored files, then the game.
  function loadFiles() {
    claimTab().then(function (liveTabs) {
      FS.syncfs(true, function (err) {
        if (err) message('Saved files could not be read from this browser (' + err + '); playing without them.');
        start(liveTabs);
      });
    });
  }

  function start(liveTabs) {
    canvas = document.getElementById('screen');
    context2d = canvas.getContext('2d');
    fit();
    window.addEventListener('resize', fit);
    var seed = params.get('seed');
    var test = testPage ? 1 : 0;
    var autopilot = params.get('autopilot') === '1' ? 1 : 0;
    var live = liveTabs ? liveTabs.join('\n') : '';
    var status = withString(tab, function (tabPtr) {
      return withString(live, function (livePtr) {
        var begin = function (seedPtr) { return Module._web_start(seedPtr, test, autopilot, tabPtr, livePtr); };
        return seed === null ? begin(0) : withString(seed, begin);
      });
    });
    if (status !== 0) return;
    running = true;
    readVoiceSettings();
    hooks.ready = true;
    // The first picture is on the canvas: once the browser has shown it, the sounds.
    window.requestAnimationFrame(function () { setTimeout(fetchSounds, 0); });
    window.addEventListener('keydown', onKey);
    window.addEventListener('keyup', onTalkKey);
    canvas.addEventListener('pointerdown', onMouseDown);
    canvas.addEventListener('pointerup', onMouseDown);
    canvas.addEventListener('mousemove', pointAt);
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    canvas.addEventListener('wheel', onWheel, { passive: false });
    var input = document.getElementById('upload');
    if (input) input.addEventListener('change', onUploadChosen);
    setUpTouch();
    keepOffline();
    if (otherTabs) otherTabs.onmessage = storedByOtherTab;
    canvas.focus();
    // A phone kills a page in the background without warning: the shift's journal
    // is stored as the page goes out of sight or away.
    window.addEventListener('pagehide', keepJournal);
    document.addEventListener('visibilitychange', function () { if (document.hidden) keepJournal(); });
    if (testPage) return;
    window.addEventListener('blur', function () { onFocus(false); });
    window.addEventListener('focus', function () { onFocus(true); });
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) onFocus(false);
      else if (document.hasFocus()) onFocus(true);
    });
    window.requestAnimationFrame(animate);
    // Animation frames stop where the page is not drawn; the timer keeps ticks on
    // time meanwhile (the deadline clock never ticks twice for one deadline).
    setInterval(frame, 25);
  }

  Module.tarmivoPage = {
    put: put, message: message, saved: saved, storeFile: storeFile, chooseUpload: chooseUpload, loadFiles: loadFiles,
    pictureDue: pictureDue, shiftPicture: shiftPicture,
    audioStart: audioStart, audioStop: audioStop, audioPoll: audioPoll, audioGain: audioGain,
    rumble: rumble
  };
})();
