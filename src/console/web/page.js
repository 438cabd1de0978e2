// The page's side of KARVO in a browser: the 80 x 25 screen as 25 rows of
// coloured text in #screen, keydown events as PC keystroke words, tones
// through Web Audio. The program calls present, takeKey, waitKey, tone,
// units and restartAfterKey; nothing here runs on a timer.
var KarvoPage = (function () {
  'use strict';
  // The keys the program knows by name (keys::named in its key table) by
  // their event.code, numbered from 1 as that list is: names and words
  // both come from the program. ("" where the browser keeps the key: F11
  // full screen, F12 its tools.)
  let namedKeys = null;
  function namedKey(code) {  // 0: not a named key
    if (!namedKeys) {
      namedKeys = [];
      for (let n = 1, p; (p = Module._karvo_named_code(n)); ++n) namedKeys.push(Module.UTF8ToString(p) || null);
    }
    return namedKeys.indexOf(code) + 1;
  }
  // Ctrl-PgUp and Ctrl-PgDn never reach a page (the browser keeps them for
  // its tabs), so Ctrl-Up and Ctrl-Down stand for them: the menu's moves
  // to the top and bottom edge.
  const ctrlStandIns = { ArrowUp: 'PageUp', ArrowDown: 'PageDown' };
  const exitPrompt = 'Press any key to start KARVO again.';

  const queue = [];
  let wake = null, restarting = false;
  let rows = [], shown = [], glyphs = null;
  let audio = null, oscillator = null;
  let firstScreen = true, keyAt = 0;
  const stats = { presents: 0, latencies: [] };

  // The keystroke word of a keydown, or 0 for a key the calculator does
  // not take (left to the browser).
  function keyWord(e) {
    if (e.metaKey) return 0;
    const n = namedKey(e.ctrlKey && ctrlStandIns[e.code] ? ctrlStandIns[e.code] : e.code);
    if (n) return Module._karvo_named_word(n, e.ctrlKey ? 1 : 0);
    if (e.altKey && !e.ctrlKey) {
      const m = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code);
      return m ? Module._karvo_alt_word((m[1] || m[2]).toLowerCase().charCodeAt(0)) : 0;
    }
    if (e.ctrlKey) {
      // Ctrl-C and Ctrl-Z leave, unless there is text selected to copy.
      const selected = !window.getSelection().isCollapsed;
      if (!selected && (e.code === 'KeyC' || e.code === 'KeyZ')) return Module._karvo_ascii_word(e.code === 'KeyC' ? 3 : 26);
      return 0;
    }
    if (e.key === 'Tab' && e.shiftKey) return Module._karvo_named_word(namedKey('BackTab'), 0);
    const control = { Enter: 0x0D, Escape: 0x1B, Backspace: 0x08, Tab: 0x09 }[e.key];
    if (control) return Module._karvo_ascii_word(control);
    if (e.key.length === 1 && e.key.charCodeAt(0) >= 0x20 && e.key.charCodeAt(0) < 0x7F)
      return Module._karvo_ascii_word(e.key.charCodeAt(0));
    return 0;
  }

  // Keys whose browser action is kept: printable characters the
  // calculator reads but has no use for.
  function leftToBrowser(e, w) { return (w & 0xFF) >= 0x20 && !/^[0-9.]$/.test(e.key) && !e.altKey; }

  function onKey(e) {
    if (!audio && window.AudioContext) audio = new AudioContext();  // allowed after a gesture
    if (restarting) {
      e.preventDefault();
      location.reload();
      return;
    }
    // Alt alone would open the browser's menu (on release, in some
    // browsers): the calculator uses Alt, so the page keeps it.
    if (e.key === 'Alt') { e.preventDefault(); return; }
    const w = keyWord(e);
    if (!w) return;
    if (!leftToBrowser(e, w)) e.preventDefault();
    queue.push(w);
    keyAt = e.timeStamp;  // when the key event was made, on the clock of performance.now()
    if (wake) { const w2 = wake; wake = null; w2(); }
  }

  function buildRows() {
    const screen = document.getElementById('screen');
    for (let r = 0; r < 25; ++r) {
      const row = document.createElement('div');
      row.className = 'row';
      if (r === 13) { row.setAttribute('aria-live', 'polite'); row.setAttribute('role', 'status'); }
      screen.appendChild(row);
      rows.push(row);
      shown.push('');
    }
  }

  // Scales the screen to the window, keeping its 80 x 25 shape. Rows are
  // a whole number of pixels high, so that the block glyphs of the frames
  // meet without seams.
  function fit() {
    const screen = document.getElementById('screen');
    screen.style.fontSize = '100px';
    screen.style.setProperty('--row', '115px');
    const box = screen.getBoundingClientRect();
    if (!box.width || !box.height) return;
    const scale = Math.min(window.innerWidth * 0.96 / box.width, (window.innerHeight - 40) * 0.96 / box.height);
    const row = Math.max(5, Math.floor(115 * scale));
    screen.style.setProperty('--row', row + 'px');
    screen.style.fontSize = (row / 1.15) + 'px';
  }

  function drawRow(r, cells, col, row) {
    const el = rows[r];
    el.textContent = '';
    let run = '', attr = -1, cursor = false;
    const flush = () => {
      if (!run) return;
      const span = document.createElement('span');
      span.className = 'f' + (attr & 15) + ' b' + ((attr >> 4) & 7) + (cursor ? ' cur' : '');
      span.textContent = run;
      el.appendChild(span);
      run = '';
    };
    for (let c = 0; c < 80; ++c) {
      const ch = cells[2 * (r * 80 + c)], a = cells[2 * (r * 80 + c) + 1];
      const isCursor = r === row - 1 && c === col - 1;
      if (a !== attr || isCursor || cursor) { flush(); attr = a; cursor = isCursor; }
      run += glyphs[ch];
    }
    flush();
  }

  return {
    stats: stats,
    units: function () {
      const u = new URLSearchParams(location.search).get('units');
      return u === 'si' ? 1 : u === 'si-m3h' ? 2 : 0;
    },
    present: function (ptr, col, row) {
      if (!glyphs) {
        // The code page's glyphs and the PC's colours, from the program, once.
        glyphs = [];
        for (let b = 0; b < 256; ++b) glyphs.push(String.fromCodePoint(Module._karvo_glyph(b)));
        const css = (c) => '#' + Module._karvo_colour(c).toString(16).padStart(6, '0');
        const style = document.createElement('style');
        for (let c = 0; c < 16; ++c) style.textContent += `.f${c}{color:${css(c)}}\n`;
        for (let c = 0; c < 8; ++c) style.textContent += `.b${c}{background:${css(c)}}\n`;
        document.head.appendChild(style);
      }
      const cells = HEAPU8.subarray(ptr, ptr + 4000);
      for (let r = 0; r < 25; ++r) {
        // A row is redrawn when its cells or the cursor on it changed.
        let key = (r === row - 1 ? col : 0) + ':';
        for (let i = r * 160; i < r * 160 + 160; ++i) key += String.fromCharCode(cells[i]);
        if (key !== shown[r]) { shown[r] = key; drawRow(r, cells, col, row); }
      }
      stats.presents++;
      if (firstScreen) { firstScreen = false; fit(); performance.mark('karvo-first-screen'); }
      if (keyAt) { stats.latencies.push(performance.now() - keyAt); keyAt = 0; }
    },
    // True while the program waits for a key with none typed ahead, or has
    // ended: nothing will change on the screen until a key comes.
    idle: function () { return restarting || (wake !== null && queue.length === 0); },
    takeKey: function () { return queue.length ? queue.shift() : 0; },
    waitKey: function () {
      if (queue.length) return Promise.resolve();
      return new Promise(resolve => { wake = resolve; });
    },
    tone: function (hz) {
      if (oscillator) { oscillator.stop(); oscillator = null; }
      if (!hz || !audio) return;
      const gain = audio.createGain();
      gain.gain.value = 0.05;
      gain.connect(audio.destination);
      oscillator = audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = hz;
      oscillator.connect(gain);
      oscillator.start();
    },
    // The program has ended: its last screen stays, row 16 says a key starts
    // it again, and that key reloads the page.
    restartAfterKey: function () {
      restarting = true;
      const el = rows[15];
      el.textContent = '';
      const span = document.createElement('span');
      span.className = 'f7 b0';
      span.textContent = (exitPrompt + ' '.repeat(80)).slice(0, 80);
      el.appendChild(span);
      shown[15] = '';
      return new Promise(() => {});
    },
    start: function () {
      buildRows();
      fit();
      window.addEventListener('resize', fit);
      document.addEventListener('keydown', onKey);
      document.addEventListener('keyup', (e) => { if (e.key === 'Alt') e.preventDefault(); });
    },
  };
})();
KarvoPage.start();
