// The page's side of KARVO in a browser: the 80 x 25 screen as 25 rows of
// coloured text in #screen, keydown events, taps and a touch field as PC
// keystroke words, tones through Web Audio, and what a screen reader is
// told, in a live region beside the screen. The program (an instance of
// the KarvoProgram factory, a fresh one at each start) calls present,
// takeKey, waitKey, tone, units and restartAfterKey; nothing here runs on
// a timer but the one that quiets the audio after a tone.
var KarvoPage = (function () {
  'use strict';
  let program = null;  // the instance that runs, whose exports give words, glyphs and colours
  let factory = null;
  // The keys the program knows by name (keys::named in its key table) by
  // their event.code, numbered from 1 as that list is: names and words
  // both come from the program. ("" where the browser keeps the key: F11
  // full screen, F12 its tools.)
  let namedKeys = null;
  function namedKey(code) {  // 0: not a named key
    if (!namedKeys) {
      namedKeys = [];
      for (let n = 1, p; (p = program._karvo_named_code(n)); ++n) namedKeys.push(program.UTF8ToString(p) || null);
    }
    return namedKeys.indexOf(code) + 1;
  }
  // Ctrl-PgUp and Ctrl-PgDn never reach a page (the browser keeps them for
  // its tabs), so Ctrl-Up and Ctrl-Down stand for them: the menu's moves
  // to the top and bottom edge.
  const ctrlStandIns = { ArrowUp: 'PageUp', ArrowDown: 'PageDown' };
  // The on-screen keys by their data-key: a named key (its code) with Ctrl
  // or not, an Alt letter, or an ASCII byte.
  const screenKeys = {
    'F1': { code: 'F1' }, 'Up': { code: 'ArrowUp' }, 'Down': { code: 'ArrowDown' }, 'Left': { code: 'ArrowLeft' },
    'Right': { code: 'ArrowRight' }, 'Home': { code: 'Home' }, 'End': { code: 'End' }, 'PgUp': { code: 'PageUp' },
    'PgDn': { code: 'PageDown' }, 'Ctrl-PgUp': { code: 'PageUp', ctrl: true }, 'Ctrl-PgDn': { code: 'PageDown', ctrl: true },
    'Alt-R': { alt: 'r' }, 'Alt-E': { alt: 'e' }, 'Alt-V': { alt: 'v' },
    'Enter': { ascii: 0x0D }, 'Esc': { ascii: 0x1B }, 'Backspace': { ascii: 0x08 },
  };
  const exitPrompt = 'Press Enter, Esc, Space or a digit to start KARVO again.';
  // The keys that start it again: never a modifier, nor a key with one.
  const restartKeys = /^(?:Enter|Escape| |[0-9])$/;
  // The PC's dark foregrounds and their brighter twins, for the
  // high-contrast palette (dark red on black is 2.7 : 1).
  const contrastTwins = { 1: 9, 2: 10, 4: 12, 5: 13, 6: 14, 8: 7 };
  const frameKinds = { '\u2588': 'k-full', '\u2580': 'k-top', '\u2584': 'k-bot', '\u2500': 'k-line' };
  const isFrame = (ch) => ch >= '\u2500' && ch <= '\u259F';

  const queue = [];
  let wake = null, restarting = false;
  let screenEl, entryEl, announceEl, colourStyle;
  let rows = [], shown = [], glyphs = null, highContrast = false;
  let spoken = null, lastSaid = '';
  let audio = null, oscillator = null, quiet = 0;
  let firstScreen = true, keyAt = 0;
  const stats = { presents: 0, latencies: [], starts: 0, tones: 0 };

  // Made in the first key or tap (browsers let audio start only inside a
  // gesture), and at once suspended: a running context costs the idle
  // page a core's 8 %. It runs only while a tone sounds.
  function makeAudio() {
    if (audio || !window.AudioContext) return;
    audio = new AudioContext();
    audio.suspend();
  }

  function put(w, stamp) {
    queue.push(w);
    keyAt = stamp;  // when the key was made, on the clock of performance.now()
    if (wake) { const w2 = wake; wake = null; w2(); }
  }

  // The keystroke word of a keydown, or 0 when the PC has none for it.
  function keyWord(e) {
    if (e.metaKey) return 0;
    // The numpad by its key: with NumLock off its keys are the arrows, Home, End ...
    const code = /^Numpad/.test(e.code) && e.key.length > 1 ? e.key : e.code;
    const n = namedKey(e.ctrlKey && ctrlStandIns[code] ? ctrlStandIns[code] : code);
    if (n) return program._karvo_named_word(n, e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0, e.shiftKey ? 1 : 0);
    if (e.altKey && !e.ctrlKey) {
      const m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code);
      return m ? program._karvo_alt_word((m[1] || m[2]).toLowerCase().charCodeAt(0)) : 0;
    }
    if (e.ctrlKey) {
      // Ctrl-C and Ctrl-Z leave, unless there is text selected to copy.
      const selected = !window.getSelection().isCollapsed;
      if (!selected && (e.code === 'KeyC' || e.code === 'KeyZ')) return program._karvo_ascii_word(e.code === 'KeyC' ? 3 : 26);
      return 0;
    }
    if (e.key === 'Tab' && e.shiftKey) return program._karvo_named_word(namedKey('BackTab'), 0, 0, 0);
    const control = { Enter: 0x0D, Escape: 0x1B, Backspace: 0x08, Tab: 0x09 }[e.key];
    if (control) return program._karvo_ascii_word(control);
    if (e.key.length === 1 && e.key.charCodeAt(0) >= 0x20 && e.key.charCodeAt(0) < 0x7F)
      return program._karvo_ascii_word(e.key.charCodeAt(0));
    return 0;
  }

  function restart() {
    restarting = false;
    queue.length = 0;
    shown = shown.map(() => '');
    spoken = null;
    stats.starts++;
    factory();
  }

  function onKey(e) {
    makeAudio();
    if (restarting) {
      // A held exit key repeating does not start it again at once.
      if (!e.repeat && !e.ctrlKey && !e.altKey && !e.metaKey && restartKeys.test(e.key)) { e.preventDefault(); restart(); }
      return;
    }
    // Alt alone would open the browser's menu (on release, in some
    // browsers): the calculator uses Alt, so the page keeps it.
    if (e.key === 'Alt') { e.preventDefault(); return; }
    // A link or a button of the page takes its own keys; the touch field's
    // characters come as its input.
    const t = e.target;
    if (t.closest && t.closest('a, button')) return;
    if (t === entryEl && e.key.length === 1 && !e.ctrlKey && !e.altKey) return;
    const w = program ? keyWord(e) : 0;
    if (!w) return;
    // Exactly the keys the calculator takes are kept from the browser.
    if (program._karvo_takes_word(w)) e.preventDefault();
    put(w, e.timeStamp);
  }

  // What a phone's keyboard types into the touch field: several characters
  // at a time, a decimal comma for a point.
  function onEntry(e) {
    makeAudio();
    const text = entryEl.value;
    entryEl.value = '';
    for (const ch of text.replace(/,/g, '.')) {
      if (restarting) { if (/[0-9]/.test(ch)) restart(); return; }
      const c = ch.charCodeAt(0);
      if (program && c >= 0x20 && c < 0x7F) put(program._karvo_ascii_word(c), e.timeStamp);
    }
  }

  function onScreenKey(e) {
    const k = screenKeys[e.currentTarget.dataset.key];
    makeAudio();
    if (restarting) { if (k.ascii === 0x0D || k.ascii === 0x1B) restart(); return; }
    if (!program) return;
    const w = k.code ? program._karvo_named_word(namedKey(k.code), k.ctrl ? 1 : 0, 0, 0)
              : k.alt ? program._karvo_alt_word(k.alt.charCodeAt(0)) : program._karvo_ascii_word(k.ascii);
    put(w, e.timeStamp);
  }

  function makeColours() {
    const css = (c) => '#' + program._karvo_colour(c).toString(16).padStart(6, '0');
    let text = '';
    for (let c = 0; c < 16; ++c) text += `.f${c}{color:${css(highContrast && contrastTwins[c] ? contrastTwins[c] : c)}}\n`;
    for (let c = 0; c < 8; ++c) text += `.b${c}{background-color:${css(c)}}\n`;
    colourStyle.textContent = text;
  }

  function setContrast(on) {
    highContrast = on;
    try { localStorage.setItem('karvo-contrast', on ? '1' : '0'); } catch (e) { /* storage may be off */ }
    document.getElementById('contrast').setAttribute('aria-pressed', String(on));
    if (program) makeColours();
  }

  function buildRows() {
    for (let r = 0; r < 25; ++r) {
      const row = document.createElement('div');
      row.className = r === 24 ? 'row bar' : 'row';
      screenEl.appendChild(row);
      rows.push(row);
      shown.push('');
    }
  }

  // Scales the screen to the layout viewport (not the visual one, which
  // shrinks with a pinch or an on-screen keyboard), keeping its 80 x 25
  // shape, as large as fits below what stands above it and, on a touch
  // screen, above the touch keys. The font's width is measured in a probe
  // out of the flow. Rows are a whole number of pixels high, so that they
  // meet without seams.
  function fit() {
    const probe = document.getElementById('probe').firstChild;
    probe.style.fontFamily = getComputedStyle(screenEl).fontFamily;
    const perPx = probe.getBoundingClientRect().width / 1000;  // a character's width per pixel of font size
    if (!perPx) return;
    const root = document.documentElement;
    const top = screenEl.getBoundingClientRect().top + window.scrollY;
    const keys = matchMedia('(pointer: coarse)').matches ? document.getElementById('touch').offsetHeight + 8 : 0;
    const height = Math.max(root.clientHeight - top - keys - 2, root.clientHeight * 0.42);
    const byWidth = root.clientWidth * 0.98 / (80 * perPx), byHeight = height / 25 / 1.15;
    const row = Math.max(5, Math.floor(Math.min(byWidth, byHeight) * 1.15));
    screenEl.style.setProperty('--row', row + 'px');
    screenEl.style.fontSize = (row / 1.15) + 'px';
  }

  // The cells of a row [from, to) around the cursor that share its colours,
  // blanks at the ends left out: the current cell (or the menu's choice).
  // A cursor just past a value, on the frame, stands for that value.
  function currentRange(cells, r, col) {
    const cell = (c) => 2 * (r * 80 + c);
    let at = col - 1;
    if (at > 0 && isFrame(glyphs[cells[cell(at)]])) --at;
    const a = cells[cell(at) + 1];
    let from = at, to = at + 1;
    while (from > 0 && cells[cell(from - 1) + 1] === a && !isFrame(glyphs[cells[cell(from - 1)]])) --from;
    while (to < 80 && cells[cell(to) + 1] === a && !isFrame(glyphs[cells[cell(to)]])) ++to;
    while (from < at && glyphs[cells[cell(from)]] === ' ') ++from;
    while (to > at + 1 && glyphs[cells[cell(to - 1)]] === ' ') --to;
    return [from, to];
  }

  function drawRow(r, cells, col, row) {
    const el = rows[r];
    el.textContent = '';
    const [hlFrom, hlTo] = r === row - 1 && col >= 1 && col <= 80 ? currentRange(cells, r, col) : [-1, -1];
    let run = '', key = null, attr = 0, kind = '', cursor = false, hl = false, words = false;
    const flush = () => {
      if (!run) return;
      const span = document.createElement('span');
      span.className = 'f' + (attr & 15) + ' b' + ((attr >> 4) & 7) + (cursor ? ' cur' : '') + (hl ? ' hl' : '') +
                       (kind && kind !== 'frame' ? ' ' + kind : '');
      if (kind) span.setAttribute('aria-hidden', 'true');  // frames say nothing
      span.textContent = run;
      el.appendChild(span);
      run = '';
    };
    for (let c = 0; c < 80; ++c) {
      const ch = glyphs[cells[2 * (r * 80 + c)]], a = cells[2 * (r * 80 + c) + 1];
      const k = isFrame(ch) ? frameKinds[ch] || 'frame' : '';
      const isCursor = r === row - 1 && c === col - 1, inHl = c >= hlFrom && c < hlTo;
      const next = `${a}:${k}:${isCursor}:${inHl}`;
      if (next !== key) { flush(); key = next; attr = a; kind = k; cursor = isCursor; hl = inHl; }
      run += ch;
      words = words || (!k && ch !== ' ');
    }
    flush();
    // A row of blanks and frames alone is nothing to read.
    if (words) el.removeAttribute('aria-hidden'); else el.setAttribute('aria-hidden', 'true');
  }

  // The screen as a reader is told it: each row's pieces of text between
  // its frames, blanks run together, the entry point's dot left out; and
  // the piece that holds the current cell.
  const clean = (text) => text.replace(/\u00B7/g, '').replace(/\s+/g, ' ').trim();
  function pieces() {
    const list = [];
    let current = '';
    rows.forEach((el, r) => {
      let text = '', hlAt = -1;
      for (const span of el.children) {
        if (span.getAttribute('aria-hidden') === 'true') { text += '\n'; continue; }
        if (hlAt < 0 && span.classList.contains('hl')) hlAt = text.length;
        text += span.textContent;
      }
      let start = 0;
      text.split('\n').forEach((p, i) => {
        const said = clean(p);
        if (said) list.push({ at: `${r}:${i}`, said });
        if (said && hlAt >= start && hlAt <= start + p.length) current = said;
        start += p.length + 1;
      });
    });
    return { list, current };
  }

  // Tells the live region what changed: the current field or choice, and
  // every piece of text new since the last time (all of it at the start).
  function announce() {
    const now = pieces();
    const before = spoken ? new Map(spoken.list.map((p) => [p.at, p.said])) : new Map();
    const changed = now.list.filter((p) => before.get(p.at) !== p.said).map((p) => p.said);
    spoken = now;
    const said = [now.current ? `Current: ${now.current}.` : '', changed.join('; ')].filter(Boolean).join(' ');
    if (said !== lastSaid) { lastSaid = said; announceEl.textContent = said; }
  }

  return {
    stats: stats,
    units: function () {
      const u = new URLSearchParams(location.search).get('units');
      return u === 'si' ? 1 : u === 'si-m3h' ? 2 : 0;
    },
    present: function (instance, cells, col, row) {
      if (program !== instance) {
        program = instance;
        if (!glyphs) {
          // The code page's glyphs and the PC's colours, from the program, once.
          glyphs = [];
          for (let b = 0; b < 256; ++b) glyphs.push(String.fromCodePoint(program._karvo_glyph(b)));
          makeColours();
        }
      }
      let changed = false;
      for (let r = 0; r < 25; ++r) {
        // A row is redrawn when its cells or the cursor on it changed.
        let key = (r === row - 1 ? col : 0) + ':';
        for (let i = r * 160; i < r * 160 + 160; ++i) key += String.fromCharCode(cells[i]);
        if (key !== shown[r]) { shown[r] = key; drawRow(r, cells, col, row); changed = true; }
      }
      if (changed) announce();
      stats.presents++;
      if (firstScreen) { firstScreen = false; fit(); performance.mark('karvo-first-screen'); }
      if (keyAt) { stats.latencies.push(performance.now() - keyAt); keyAt = 0; }
    },
    // True while the program waits for a key with none typed ahead, or has
    // ended: nothing will change on the screen until a key comes.
    idle: function () { return restarting || (wake !== null && queue.length === 0); },
    // Whether the audio runs (for the tests): "running" only while a tone sounds.
    audioState: function () { return audio ? audio.state : 'none'; },
    takeKey: function () { return queue.length ? queue.shift() : 0; },
    waitKey: function () {
      if (queue.length) return Promise.resolve();
      return new Promise(resolve => { wake = resolve; });
    },
    tone: function (hz) {
      if (oscillator) { oscillator.stop(); oscillator = null; }
      if (!audio) return;
      clearTimeout(quiet);
      if (!hz) {
        if (audio.state !== 'suspended') quiet = setTimeout(() => audio.suspend(), 250);
        return;
      }
      audio.resume();
      stats.tones++;
      const gain = audio.createGain();
      gain.gain.value = 0.05;
      gain.connect(audio.destination);
      oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = hz;
      oscillator.connect(gain);
      oscillator.start();
    },
    // The program has ended: its last screen stays, row 16 says which key
    // starts it again, and that key starts a fresh instance, in place.
    restartAfterKey: function () {
      restarting = true;
      const el = rows[15];
      el.textContent = '';
      el.removeAttribute('aria-hidden');
      const span = document.createElement('span');
      span.className = 'f7 b0';
      span.textContent = (exitPrompt + ' '.repeat(80)).slice(0, 80);
      el.appendChild(span);
      shown[15] = '';
      announceEl.textContent = lastSaid = exitPrompt;
      return new Promise(() => {});
    },
    start: function (programFactory) {
      factory = programFactory;
      screenEl = document.getElementById('screen');
      entryEl = document.getElementById('entry');
      announceEl = document.getElementById('announce');
      colourStyle = document.createElement('style');
      document.head.appendChild(colourStyle);
      const probe = document.createElement('div');
      probe.id = 'probe';
      probe.setAttribute('aria-hidden', 'true');
      probe.appendChild(document.createElement('span')).textContent = 'M'.repeat(10);
      document.body.appendChild(probe);
      buildRows();
      try { highContrast = localStorage.getItem('karvo-contrast') === '1'; } catch (e) { /* storage may be off */ }
      document.getElementById('contrast').setAttribute('aria-pressed', String(highContrast));
      document.getElementById('contrast').addEventListener('click', () => setContrast(!highContrast));
      fit();
      window.addEventListener('resize', fit);
      document.addEventListener('keydown', onKey);
      document.addEventListener('keyup', (e) => { if (e.key === 'Alt') e.preventDefault(); });
      entryEl.addEventListener('input', onEntry);
      for (const b of document.querySelectorAll('#keys button')) b.addEventListener('click', onScreenKey);
      factory();
    },
  };
})();
