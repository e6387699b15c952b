// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of mapedit: draws page 0 on the canvas, turns key and mouse events into the
// bytes and clicks the window host gives, and hands the program its files.
'use strict';

(function () {
  const ScreenWidth = 640;
  const ScreenHeight = 480;

  // The kinds of event, as hosts/web/page_events.h unpacks them.
  const Kind = { Key: 0, Press: 1, Move: 2, Release: 3, WheelUp: 4, WheelDown: 5, FileChosen: 7 };
  // The editor's buttons (none 0, left 1, middle 2, right 3) by the browser's button number.
  const Buttons = [1, 2, 3];

  // Key bytes as the window host (hosts/window/window_host.cpp) gives them.
  const ControlKeys = { Escape: 27, Enter: 13, Backspace: 8, Tab: 9 };
  const ScanKeys = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
    F11: 133, F12: 134,
  };
  // PC scan codes of the letters A..Z, which Alt+letter gives after a 0.
  const LetterScanCodes = [
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
  ];

  // The letter a key means: by the layout where it says, by position where a modifier (Option
  // on a Mac) turns it into another character.
  function letterOf(event) {
    if (/^[a-zA-Z]$/.test(event.key)) return event.key.toLowerCase().charCodeAt(0) - 97;
    const code = /^Key([A-Z])$/.exec(event.code);
    return code ? code[1].charCodeAt(0) - 65 : -1;
  }

  // The bytes a key press gives, or null when it is the browser's. Ctrl gives only the control
  // bytes that mean something to the editor (controlBytes, a bit per byte), so that the
  // browser's own Ctrl shortcuts keep working; Cmd is always the browser's.
  function keyBytes(event, controlBytes) {
    if (event.metaKey) return null;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const letter = letterOf(event);
    if (!altGraph && letter >= 0 && (event.altKey || event.ctrlKey)) {
      if (event.altKey) return [0, LetterScanCodes[letter]];
      const byte = letter + 1;
      return (controlBytes >>> byte) & 1 ? [byte] : null;
    }
    if (event.ctrlKey && !altGraph) return null;
    if (event.key in ControlKeys) return [ControlKeys[event.key]];
    if (event.key in ScanKeys) return [0, ScanKeys[event.key]];
    if (event.key.length === 1) {
      const byte = event.key.charCodeAt(0);
      if (byte >= 32 && byte <= 126) return [byte];
    }
    return null;
  }

  function pack(kind, byte, x, y) {
    return kind | (byte << 3) | (x << 11) | (y << 21);
  }

  // The one line the page says about a file it cannot hand the program.
  function refusalOf(name) {
    if (/\.sna$/i.test(name)) return null;
    const ending = /\.([^./]+)$/.exec(name);
    const format = ending ? ending[1].toUpperCase() + ' files' : 'Files like it';
    return name + ': the browser version opens SNA snapshots only; ' + format +
      ' need the desktop version of mapedit, which reads every format through libspectrum.';
  }

  class PageHost {
    constructor(doc) {
      this.doc = doc;
      this.canvas = doc.getElementById('screen');
      this.stage = doc.getElementById('stage');
      this.context = this.canvas.getContext('2d', { alpha: false });
      this.queue = [];
      this.waiter = null;
      this.running = false;
      this.module = null;
      this.colours = null;
      this.controlBytes = 0;
      this.inputName = '';
      this.chosenName = '';
      this.wheelTravel = 0;
      this.downloadUrl = null;
      // For the tests: what the last key gave, and the rectangles painted last.
      this.lastBytes = null;
      this.lastPrevented = false;
      this.paintLog = [];
      this.exitCode = null;
    }

    // Called by the program (hosts/web/web_keys.cpp).
    takeEvent() {
      return this.queue.length > 0 ? this.queue.shift() : -1;
    }

    nextEvent() {
      if (this.queue.length > 0) return Promise.resolve(this.queue.shift());
      return new Promise((resolve) => { this.waiter = resolve; });
    }

    takeChosenName() {
      return this.chosenName;
    }

    paint(page, left, top, right, bottom) {
      const width = right - left;
      const height = bottom - top;
      const image = this.context.createImageData(width, height);
      const pixels = new Uint32Array(image.data.buffer);
      for (let y = 0; y < height; ++y) {
        const from = (top + y) * ScreenWidth + left;
        const to = y * width;
        for (let x = 0; x < width; ++x) pixels[to + x] = this.colours[page[from + x] & 15];
      }
      this.context.putImageData(image, left, top);
      this.paintLog.push({ left, top, right, bottom });
      if (this.paintLog.length > 32) this.paintLog.shift();
    }

    saved(path) {
      let bytes;
      try {
        bytes = this.module.FS.readFile(path);
      } catch (failure) {
        this.doc.getElementById('notice').textContent =
          'The page could not read back the saved ' + path + ' (' + failure + ').';
        return;
      }
      const name = path.slice(path.lastIndexOf('/') + 1);
      if (this.downloadUrl) URL.revokeObjectURL(this.downloadUrl);
      this.downloadUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const link = this.doc.getElementById('download-link');
      link.href = this.downloadUrl;
      link.download = name;
      link.textContent = 'Download ' + name;
      this.doc.getElementById('download').hidden = false;
      link.click();
    }

    ended(code, errors) {
      this.running = false;
      this.exitCode = code;
      this.queue = [];
      const error = this.doc.getElementById('error');
      error.textContent = errors.trim();
      error.hidden = error.textContent === '';
      this.doc.getElementById('ended-text').textContent =
        'mapedit has ended' + (code === 0 ? '.' : ' (exit code ' + code + ').');
      this.doc.getElementById('ended').hidden = false;
    }

    // The page's own side.
    async load(createModule) {
      this.module = await createModule({
        mapeditHost: this,
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
      });
      const rgb = this.module.HEAPU8.subarray(this.module._mapeditPalette());
      // ImageData bytes are red, green, blue, alpha: on every little-endian machine, as here.
      this.colours = new Uint32Array(16);
      for (let i = 0; i < 16; ++i)
        this.colours[i] = (0xFF000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i]) >>> 0;
      this.controlBytes = this.module._mapeditControlBytes() >>> 0;
      this.listen();
      this.fit();
      this.start();
    }

    start() {
      this.doc.getElementById('ended').hidden = true;
      this.doc.getElementById('error').hidden = true;
      this.exitCode = null;
      this.queue = [];
      this.running = true;
      this.module.ccall('mapeditRun', 'number', ['string'], [this.inputName], { async: true })
        .catch((failure) => this.ended(-1, 'The program stopped: ' + failure));
    }

    push(packed) {
      if (!this.running) return;
      if (this.waiter) {
        const wake = this.waiter;
        this.waiter = null;
        wake(packed);
      } else {
        this.queue.push(packed);
      }
    }

    async choose(file) {
      const notice = this.doc.getElementById('notice');
      const refusal = refusalOf(file.name);
      if (refusal) {
        notice.textContent = refusal;
        return;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      this.module.FS.writeFile(file.name, bytes);
      this.inputName = this.chosenName = file.name;
      notice.textContent = '';
      this.doc.getElementById('input').textContent =
        file.name + ' (' + bytes.length.toLocaleString('en') + ' bytes) is chosen.';
      this.push(pack(Kind.FileChosen, 0, 0, 0));
    }

    // Called by the program once it has taken the chosen snapshot.
    namesChosen(input, output) {
      const size = this.module.FS.stat(input).size.toLocaleString('en');
      this.doc.getElementById('input').textContent =
        '"L" reads ' + input + ' (' + size + ' bytes), "S" offers ' + output + '.';
    }

    // The screen pixel under a point of the page; with `nearest`, the nearest one even off the
    // picture.
    screenPointAt(event, nearest) {
      const box = this.canvas.getBoundingClientRect();
      let x = Math.floor((event.clientX - box.left) * ScreenWidth / box.width);
      let y = Math.floor((event.clientY - box.top) * ScreenHeight / box.height);
      const inside = x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
      if (!inside && !nearest) return null;
      x = Math.min(Math.max(x, 0), ScreenWidth - 1);
      y = Math.min(Math.max(y, 0), ScreenHeight - 1);
      return { x, y };
    }

    // The largest whole number of device pixels for each screen pixel that fits the stage.
    fit() {
      const ratio = window.devicePixelRatio || 1;
      const box = this.stage.getBoundingClientRect();
      const scale = Math.max(1, Math.floor(Math.min(box.width * ratio / ScreenWidth,
        box.height * ratio / ScreenHeight)));
      this.canvas.style.width = (ScreenWidth * scale / ratio) + 'px';
      this.canvas.style.height = (ScreenHeight * scale / ratio) + 'px';
      this.scale = scale;
    }

    onKey(event) {
      if (event.key === 'Enter' && event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        this.lastBytes = [];
        this.lastPrevented = true;
        if (!event.repeat) this.toggleFullScreen();
        return;
      }
      const bytes = keyBytes(event, this.controlBytes);
      this.lastBytes = bytes;
      this.lastPrevented = bytes !== null;
      if (bytes === null) return;
      event.preventDefault();
      for (const byte of bytes) this.push(pack(Kind.Key, byte, 0, 0));
    }

    toggleFullScreen() {
      if (this.doc.fullscreenElement) this.doc.exitFullscreen();
      else if (this.stage.requestFullscreen) this.stage.requestFullscreen().catch(() => {});
    }

    // The pointer's byte: the button in bits 0..1, Shift, Ctrl and Alt above.
    static pointerByte(event, button) {
      return button | (event.shiftKey ? 4 : 0) | (event.ctrlKey ? 8 : 0) | (event.altKey ? 16 : 0);
    }

    onButton(event, press) {
      const button = Buttons[event.button];
      if (button === undefined) return;
      if (press) event.preventDefault();
      // A release off the picture still ends a drag, at the nearest pixel.
      const point = this.screenPointAt(event, !press);
      if (!point) return;
      const kind = press ? Kind.Press : Kind.Release;
      this.push(pack(kind, PageHost.pointerByte(event, button), point.x, point.y));
    }

    onMove(event) {
      const point = this.screenPointAt(event, false);
      if (!point) return;
      const packed = pack(Kind.Move, PageHost.pointerByte(event, 0), point.x, point.y);
      // Moves that pile up count as the last, so that a drag never lags behind the pointer.
      const last = this.queue.length - 1;
      if (last >= 0 && (this.queue[last] & 7) === Kind.Move) this.queue[last] = packed;
      else this.push(packed);
    }

    onWheel(event) {
      event.preventDefault();
      // One step for each notch of a wheel; a touchpad's small movements add up to one.
      const notch = event.deltaMode === 0 ? 100 : event.deltaMode === 1 ? 3 : 1;
      this.wheelTravel += event.deltaY;
      const steps = Math.trunc(this.wheelTravel / notch);
      if (steps === 0) return;
      this.wheelTravel -= steps * notch;
      const point = this.screenPointAt(event, true);
      const kind = steps < 0 ? Kind.WheelUp : Kind.WheelDown;
      for (let i = 0; i < Math.abs(steps); ++i) this.push(pack(kind, 0, point.x, point.y));
    }

    listen() {
      const doc = this.doc;
      window.addEventListener('keydown', (event) => this.onKey(event));
      window.addEventListener('resize', () => this.fit());
      this.stage.addEventListener('mousedown', (event) => this.onButton(event, true));
      window.addEventListener('mouseup', (event) => this.onButton(event, false));
      this.stage.addEventListener('mousemove', (event) => this.onMove(event));
      this.stage.addEventListener('contextmenu', (event) => event.preventDefault());
      this.stage.addEventListener('wheel', (event) => this.onWheel(event), { passive: false });

      const input = doc.getElementById('file');
      input.addEventListener('change', () => {
        if (input.files.length > 0) this.choose(input.files[0]);
        input.value = '';
        input.blur();
      });
      doc.getElementById('again').addEventListener('click', (event) => {
        event.currentTarget.blur();
        this.start();
      });
      doc.getElementById('download-link').addEventListener('click', (event) => {
        if (!this.downloadUrl) event.preventDefault();
      });

      let depth = 0;
      doc.addEventListener('dragenter', (event) => {
        event.preventDefault();
        if (++depth === 1) doc.body.classList.add('dragging');
      });
      doc.addEventListener('dragleave', () => {
        if (--depth === 0) doc.body.classList.remove('dragging');
      });
      doc.addEventListener('dragover', (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
      });
      doc.addEventListener('drop', (event) => {
        event.preventDefault();
        depth = 0;
        doc.body.classList.remove('dragging');
        const files = event.dataTransfer.files;
        if (files.length > 0) this.choose(files[0]);
      });
    }
  }

  const host = new PageHost(document);
  window.mapeditHost = host;
  host.load(window.createMapedit).catch((failure) => {
    const error = document.getElementById('error');
    error.textContent = 'mapedit could not start: ' + failure;
    error.hidden = false;
  });
})();
