// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of mapedit: draws page 0 on the canvas, turns key, mouse and touch events
// into the bytes and clicks the window host gives, hands the program its files, and keeps the
// work for a reload.
'use strict';

(function () {
  const ScreenWidth = 640;
  const ScreenHeight = 480;

  // The kinds of event, as hosts/web/page_events.h unpacks them.
  const Kind = { Key: 0, Press: 1, Move: 2, Release: 3, WheelUp: 4, WheelDown: 5, ToolChosen: 6, FileChosen: 7 };
  // The editor's buttons (none 0, left 1, middle 2, right 3) by the browser's button number.
  const Buttons = [1, 2, 3];
  const LeftButton = 1;
  const RightButton = 3;
  // The screens, as gamedata/editor_state.h numbers them.
  const Screen = { MainMenu: 0, NoData: 1, EditScreen: 2, ZoomView: 3 };
  // How a key of the keymap (editor/keymap.h) is typed, and where the touch bar shows it.
  const Typed = { Character: 0, ControlKey: 1, CtrlLetter: 2, ScanCode: 3 };
  const BarPlace = { None: 0, Buttons: 1, Arrows: 2, Palette: 3 };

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

  // The side panel's width beside the picture, and the least room it needs under it.
  const SideWidth = 240;
  const SideHeightBelow = 240;
  // A whole factor of device pixels is taken when it gives at least this much of the largest
  // picture that fits; below it (a phone, a small window at 125 %) the picture takes all the
  // room, its pixels drawn nearest-neighbour.
  const WholeFactorShare = 0.75;
  // A press held this long, without moving further than TapSlop CSS pixels, is a right click.
  const LongPressMs = 500;
  const TapSlop = 12;
  // File names longer than this are shortened in the middle.
  const LongestName = 36;
  // More bands than this in one frame go to the canvas as the one rectangle around them.
  const MostBandsAFrame = 16;
  // The Web Lock held by the tab whose work the store keeps, and how long a new page waits for
  // it before it says that another tab holds it.
  const WorkLock = 'mapedit-work';
  const LockWaitMs = 1500;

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
    if (event.altKey || event.ctrlKey) {
      const altGraph = event.getModifierState && event.getModifierState('AltGraph');
      const letter = letterOf(event);
      if (!altGraph && letter >= 0) {
        if (event.altKey) return [0, LetterScanCodes[letter]];
        // Ctrl+Shift+Z redoes, as Ctrl+Y does.
        const byte = letter === 25 && event.shiftKey ? 25 : letter + 1;
        return (controlBytes >>> byte) & 1 ? [byte] : null;
      }
      if (event.ctrlKey && !altGraph) return null;
    }
    if (event.key in ControlKeys) return [ControlKeys[event.key]];
    if (event.key in ScanKeys) return [0, ScanKeys[event.key]];
    if (event.key.length === 1) {
      const byte = event.key.charCodeAt(0);
      if (byte >= 32 && byte <= 126) return [byte];
    }
    return null;
  }

  // The bytes a key of the keymap gives, as the touch bar's data-bytes.
  function bytesOfKey(row) {
    return row.typed === Typed.ScanCode ? '0,' + row.byte : String(row.byte);
  }

  // "Ctrl+Z" as the keys to press, each in its <kbd>.
  function keyNames(doc, name) {
    const names = doc.createDocumentFragment();
    name.split('+').forEach((key, i) => {
      if (i > 0) names.append('+');
      const kbd = doc.createElement('kbd');
      kbd.textContent = key;
      names.append(kbd);
    });
    return names;
  }

  function pack(kind, byte, x, y) {
    return kind | (byte << 3) | (x << 11) | (y << 21);
  }

  // A long name with its middle left out, so that its start and its ending both show.
  function shortName(name) {
    const characters = Array.from(name);
    if (characters.length <= LongestName) return name;
    const tail = Math.floor((LongestName - 1) / 2);
    const head = LongestName - 1 - tail;
    return characters.slice(0, head).join('') + '…' + characters.slice(-tail).join('');
  }

  function plural(count, one, many) {
    return count.toLocaleString('en') + ' ' + (count === 1 ? one : many);
  }

  // How the picture lies in a box of CSS pixels: the largest whole factor of device pixels
  // that fits, unless it wastes too much of the room (or `largest` asks for all of it), else
  // the largest size that fits.
  function pictureSize(width, height, ratio, largest) {
    const fit = Math.min(width * ratio / ScreenWidth, height * ratio / ScreenHeight);
    const whole = Math.floor(fit);
    const scale = !largest && whole >= 1 && whole >= fit * WholeFactorShare ? whole : fit;
    const deviceWidth = Math.max(1, Math.floor(ScreenWidth * scale));
    const deviceHeight = Math.max(1, Math.floor(ScreenHeight * scale));
    return { width: deviceWidth / ratio, height: deviceHeight / ratio, scale, whole: scale === whole };
  }

  // The page's files (hosts/web/page_files.cpp answers the program's file calls from them): the
  // chosen snapshots and the saved copies, by name. A file is a buffer that grows as it is
  // written, and its size.
  const NoSuchFile = -1;
  const NoSuchHandle = -2;
  const TooLarge = -3;
  const ForReading = 0;
  const MadeNew = 2;
  const MostFileBytes = 64 * 1024 * 1024;
  // The chosen files that the history can return to are held up to this many bytes together,
  // the one edited always: snapshots of the usual sizes (a 128K SNA file is 131,103 bytes) of
  // every load the history keeps fit many times over; only files near the largest the editor
  // reads may have to go.
  const HeldFileBytes = 32 * 1024 * 1024;

  class FileStore {
    constructor() {
      this.files = new Map();
      this.handles = new Map();
      this.nextHandle = 1;
    }

    put(path, bytes) {
      this.files.set(path, { bytes, size: bytes.length });
    }

    bytesOf(path) {
      const file = this.files.get(path);
      return file ? file.bytes.subarray(0, file.size) : null;
    }

    paths() {
      return [...this.files.keys()];
    }

    size(path) {
      const file = this.files.get(path);
      return file ? file.size : NoSuchFile;
    }

    open(path, how) {
      let file = this.files.get(path);
      if (how === MadeNew) {
        file = { bytes: new Uint8Array(0), size: 0 };
        this.files.set(path, file);
      } else if (!file) {
        return NoSuchFile;
      }
      const handle = this.nextHandle++;
      this.handles.set(handle, { file, at: 0, writes: how !== ForReading });
      return handle;
    }

    read(handle, into) {
      const open = this.handles.get(handle);
      if (!open) return NoSuchHandle;
      const { file } = open;
      const count = Math.max(0, Math.min(into.length, file.size - open.at));
      into.set(file.bytes.subarray(open.at, open.at + count));
      open.at += count;
      return count;
    }

    write(handle, from) {
      const open = this.handles.get(handle);
      if (!open || !open.writes) return NoSuchHandle;
      const end = open.at + from.length;
      if (!this.grow(open.file, end)) return TooLarge;
      open.file.bytes.set(from, open.at);
      open.at = end;
      open.file.size = Math.max(open.file.size, end);
      return from.length;
    }

    // Room for `size` bytes, the bytes past the file's end zero.
    grow(file, size) {
      if (size > MostFileBytes) return false;
      if (size > file.bytes.length) {
        const bytes = new Uint8Array(Math.max(size, 2 * file.bytes.length));
        bytes.set(file.bytes.subarray(0, file.size));
        file.bytes = bytes;
      } else if (size > file.size) {
        file.bytes.fill(0, file.size, size);
      }
      return true;
    }

    seek(handle, at) {
      const open = this.handles.get(handle);
      if (!open) return NoSuchHandle;
      open.at = at;
      return 0;
    }

    truncate(handle, size) {
      const open = this.handles.get(handle);
      if (!open || !open.writes) return NoSuchHandle;
      if (!this.grow(open.file, size)) return TooLarge;
      open.file.size = size;
      return 0;
    }

    close(handle) {
      return this.handles.delete(handle) ? 0 : NoSuchHandle;
    }

    rename(from, to) {
      const file = this.files.get(from);
      if (!file) return NoSuchFile;
      this.files.delete(from);
      this.files.set(to, file);
      return 0;
    }

    remove(path) {
      return this.files.delete(path) ? 0 : NoSuchFile;
    }
  }

  class PageHost {
    constructor(doc) {
      this.doc = doc;
      this.canvas = doc.getElementById('screen');
      this.stage = doc.getElementById('stage');
      this.touchbar = doc.getElementById('touchbar');
      this.context = this.canvas.getContext('2d', { alpha: false });
      // One picture of the whole screen, kept: a frame converts and puts back only what changed.
      this.image = null;
      this.pixelsAt = 0;
      this.waitingForPicture = [() => this.showPanel()];
      this.queue = [];
      // The program's run while it goes on (its address, 0 for none), and whether it is running
      // on with the events now, which take their turn in the queue.
      this.run = 0;
      this.waking = false;
      this.running = false;
      this.module = null;
      this.controlBytes = 0;
      // The keymap's rows, as the program hands them over.
      this.keyRows = [];
      this.pointerRows = [];
      this.toolRows = [];
      // The snapshot chosen last: its own name, and its path in the program's files.
      this.inputName = '';
      this.inputPath = '';
      this.choices = 0;
      // The paths handed to the program that it has not answered yet.
      this.handed = [];
      // The chosen files that the program may still read, and the most bytes they may have.
      this.held = new Set();
      this.heldFileBytes = HeldFileBytes;
      // Whether the notice says that the file taken last is one the page let go of.
      this.fileLetGo = false;
      // The path that the next run starts with: the file the program took last, or one chosen
      // while none ran.
      this.runInput = '';
      // The snapshot that this run took ({path, name}): the work kept is of it alone.
      this.taken = null;
      // Whether a file has been chosen in this run, which the kept work must not override.
      this.chosenThisRun = false;
      // Set once the program has started: files larger than this the editor would not read.
      this.snapshotSizeCap = 0;
      this.blockSize = 0;
      this.wheelTravel = 0;
      this.downloadUrl = null;
      this.screen = Screen.MainMenu;
      this.store = null;
      this.opening = Promise.resolve(null);
      this.remembered = null;
      this.goingOn = null;
      this.unsaved = false;
      this.press = null;
      // The device pixels a CSS pixel had when the page started, before any browser zoom.
      this.startRatio = window.devicePixelRatio || 1;
      // The fingers on the picture, by pointer id, where they are.
      this.fingers = new Map();
      // The tool panel beside the picture (mapedit-panel.js), once the keymap has come.
      this.panel = null;
      // The mouse buttons pressed on the picture and not yet let go, a bit for each.
      this.buttonsDown = 0;
      // For the tests: what the last key gave, and the rectangles painted last.
      this.lastBytes = null;
      this.lastPrevented = false;
      this.paintLog = [];
      this.files = new FileStore();
      // What the program painted since the browser last showed the canvas: left, top, right,
      // bottom of each band.
      this.bands = [];
      this.frameAsked = false;
      this.shown = false;
      this.exitCode = null;
    }

    // Called by the program (hosts/web/web_keys.cpp, page_watch.cpp).
    takeEvent() {
      return this.queue.length > 0 ? this.queue.shift() : -1;
    }

    takeChosenName() {
      this.handed.push(this.inputPath);
      return this.inputPath;
    }

    // The program has answered every file it was handed: those it did not take (refused, or held
    // back by its question about unsaved edits) are let go.
    choicesAnswered(input) {
      if (this.handed.length === 0) return;
      for (const path of this.handed) if (path !== input && !this.held.has(path)) this.files.remove(path);
      this.handed = [];
    }

    // The chosen files that the program edits or may return to by undo and redo, those to keep
    // first coming first: they are held as far as heldFileBytes allows, every other one goes.
    filesHeld(paths) {
      const held = new Set();
      let bytes = 0;
      paths.forEach((path, i) => {
        const size = this.files.size(path);
        if (size < 0 || (i > 0 && bytes + size > this.heldFileBytes)) return;
        bytes += size;
        held.add(path);
      });
      this.held = held;
      for (const path of this.files.paths())
        if (path.startsWith('/chosen/') && !held.has(path) && !this.handed.includes(path)) this.files.remove(path);
    }

    // The program has taken the snapshot at `path`: from now on it is the one the page keeps,
    // with the work on it.
    fileTaken(path) {
      const bytes = this.files.bytesOf(path);
      const name = path.slice(path.lastIndexOf('/') + 1);
      if (!bytes) {
        // An undo back to a file let go to keep within heldFileBytes: the edits stay in the
        // program, but neither a save nor the page's memory has the file to work from.
        this.notice('The page no longer holds ' + shortName(name) + ', to keep its memory small: ' +
          '"S" cannot save it and a reload would lose its edits. Ctrl+Z or Ctrl+Y goes back to ' +
          'the file it holds.');
        this.fileLetGo = true;
        return;
      }
      if (this.fileLetGo) this.notice('');
      this.fileLetGo = false;
      this.taken = { path, name };
      this.runInput = path;
      // The kept snapshot that "Go on" opened is in the store already, with its work.
      if (this.goingOn && this.goingOn.path === path) return;
      this.keep((store) => store.keepSnapshot(name, bytes));
    }

    // Work for the store, in the order asked, once it is open (a choice may come first).
    keep(write) {
      if (this.store) write(this.store);
      else this.opening.then((store) => store && write(store));
    }

    // The program's pixels of page 0 (at `pixels` in its memory) have changed in the band.
    paint(memory, pixels, left, top, right, bottom) {
      this.pixelsAt = pixels;
      this.viewPixels(memory);
      this.paintLog.push({ left, top, right, bottom });
      if (this.paintLog.length > 32) this.paintLog.shift();
      // The browser shows the canvas once a frame: the bands go to it then, not at every key;
      // the first picture goes at once, for the first frame.
      if (!this.shown) {
        this.shown = true;
        this.context.putImageData(this.image, 0, 0, left, top, right - left, bottom - top);
        // Two frames on, the first picture has been shown.
        requestAnimationFrame(() => requestAnimationFrame(() => this.firstPictureShown()));
        return;
      }
      this.bands.push(left, top, right, bottom);
      if (this.frameAsked) return;
      this.frameAsked = true;
      requestAnimationFrame(() => this.showBands());
    }

    // Work that the first picture does not wait for: the words of the side panel (whose box is
    // there from the start, so that nothing moves) and the icons of the touch bar's palette.
    afterFirstPicture(work) {
      if (this.waitingForPicture) this.waitingForPicture.push(work);
      else work();
    }

    firstPictureShown() {
      const waiting = this.waitingForPicture;
      this.waitingForPicture = null;
      if (waiting) for (const work of waiting) work();
    }

    showPanel() {
      this.doc.documentElement.classList.remove('starting');
    }

    // The program's pixels as an image for the canvas, made again once its memory has grown.
    viewPixels(memory) {
      if (this.image && this.image.data.buffer === memory && this.image.data.byteOffset === this.pixelsAt)
        return;
      this.image = new ImageData(
        new Uint8ClampedArray(memory, this.pixelsAt, ScreenWidth * ScreenHeight * 4), ScreenWidth, ScreenHeight);
    }

    showBands() {
      const bands = this.bands;
      this.frameAsked = false;
      if (bands.length === 0) return;
      this.viewPixels(this.module.HEAPU8.buffer);
      if (bands.length > 4 * MostBandsAFrame) {
        let [left, top, right, bottom] = bands;
        for (let i = 4; i < bands.length; i += 4) {
          left = Math.min(left, bands[i]);
          top = Math.min(top, bands[i + 1]);
          right = Math.max(right, bands[i + 2]);
          bottom = Math.max(bottom, bands[i + 3]);
        }
        this.context.putImageData(this.image, 0, 0, left, top, right - left, bottom - top);
      } else {
        for (let i = 0; i < bands.length; i += 4)
          this.context.putImageData(this.image, 0, 0, bands[i], bands[i + 1], bands[i + 2] - bands[i], bands[i + 3] - bands[i + 1]);
      }
      bands.length = 0;
    }

    screenInFront(screen) {
      this.screen = screen;
      this.doc.body.dataset.screen = String(screen);
      if (this.panel) this.panel.screenChanged();
    }

    // The legend's icons for the touch bar's palette: for each terrain key, side x side pixels
    // as a canvas takes them (red, green, blue, alpha bytes).
    terrainIcons(keys, pixels, side) {
      this.afterFirstPicture(() => this.makeTerrainButtons(keys, pixels, side));
    }

    makeTerrainButtons(keys, pixels, side) {
      keys.forEach((key, i) => {
        const button = this.touchbar.querySelector(`.palette button[data-bytes="${key}"]`);
        if (!button || button.querySelector('canvas')) return;
        const icon = this.doc.createElement('canvas');
        icon.width = icon.height = side;
        const context = icon.getContext('2d');
        const image = context.createImageData(side, side);
        const size = 4 * side * side;
        image.data.set(pixels.subarray(i * size, (i + 1) * size));
        context.putImageData(image, 0, 0);
        button.prepend(icon);
      });
    }

    // Called by the program (hosts/web/page_keymap.cpp), a row of the keymap each.
    keyRow(row) {
      this.keyRows.push(row);
    }

    pointerRow(row) {
      this.pointerRows.push(row);
    }

    // Called by the program (hosts/web/page_tools.cpp): the tool table, a row each, and what
    // the tool panel shows, when it changed.
    toolRow(row) {
      this.toolRows.push(row);
    }

    toolsChanged(state) {
      if (this.panel) this.panel.showState(state);
    }

    // The tool that a plain press on the map uses from now on.
    chooseTool(mode) {
      this.push(pack(Kind.ToolChosen, mode, 0, 0));
    }

    // The touch bar's keys and the help's lines of each screen, from the keymap.
    makeKeys() {
      const doc = this.doc;
      const help = doc.getElementById('keys-help');
      for (const screen of Object.values(Screen)) {
        const keys = this.keyRows.filter((row) => row.screen === screen);
        const gestures = this.pointerRows.filter((row) => row.screen === screen);
        this.touchbar.append(this.touchKeys(screen, keys));
        const section = doc.createElement('div');
        section.dataset.screen = String(screen);
        const lines = doc.createElement('ul');
        for (const line of this.keyLines(keys).concat(this.gestureLines(gestures))) lines.append(line);
        section.append(lines);
        help.append(section);
      }
    }

    // One screen's group of the touch bar. Where it has arrows or a palette, its other
    // buttons follow them in a group of their own.
    touchKeys(screen, keys) {
      const doc = this.doc;
      const group = doc.createElement('div');
      group.className = 'keys';
      group.dataset.screen = String(screen);
      const place = (name, id) => {
        const box = doc.createElement('div');
        box.className = name;
        if (id) box.id = id;
        return box;
      };
      const shown = keys.filter((row) => row.bar !== BarPlace.None);
      const grouped = shown.some((row) => row.bar !== BarPlace.Buttons);
      const arrows = place('arrows');
      const palette = place('palette', 'palette');
      const commands = grouped ? place('commands') : group;
      for (const row of shown) {
        const button = doc.createElement('button');
        button.type = 'button';
        button.dataset.bytes = bytesOfKey(row);
        if (row.bar === BarPlace.Arrows) {
          // The arrow pad lays its keys out by their class.
          button.className = row.label;
          button.setAttribute('aria-label', row.label[0].toUpperCase() + row.label.slice(1));
          button.textContent = row.face || row.name;
          arrows.append(button);
        } else if (row.bar === BarPlace.Palette) {
          button.setAttribute('aria-label', row.name);
          button.textContent = row.name;
          palette.append(button);
        } else {
          const label = doc.createElement('small');
          label.textContent = row.label;
          button.append(row.face || row.name, label);
          commands.append(button);
        }
      }
      if (arrows.childElementCount > 0) group.append(arrows);
      if (palette.childElementCount > 0) group.append(palette);
      if (grouped) group.append(commands);
      return group;
    }

    // A line for each key, or for each run of keys that share a line ("↑ / ↓ move"); the
    // palette's keys, whose buttons have no words, read with their labels ("C plains, U hills,
    // … change the cell's terrain").
    keyLines(keys) {
      const doc = this.doc;
      const runs = [];
      for (const row of keys) {
        if (row.help || runs.length === 0) runs.push([]);
        runs[runs.length - 1].push(row);
      }
      return runs.map((run) => {
        const line = doc.createElement('li');
        run.forEach((row, i) => {
          const labelled = run.length > 1 && row.bar === BarPlace.Palette;
          if (i > 0) line.append(labelled ? ', ' : ' / ');
          line.append(keyNames(doc, row.name));
          if (labelled) line.append(' ' + row.label);
        });
        line.append(' ' + run[0].help);
        return line;
      });
    }

    // "Shift+drag fills the rectangle with the brush": the keys held, the gesture, what it does.
    gestureLines(gestures) {
      const doc = this.doc;
      return gestures.map((row) => {
        const line = doc.createElement('li');
        if (row.modifiers) line.append(keyNames(doc, row.modifiers));
        if (row.modifiers && row.gesture) line.append('+');
        line.append(row.gesture + ' ' + row.help);
        return line;
      });
    }

    // The loaded snapshot's block after a change (or a load), for the page's memory.
    workChanged(path, block, cells, unsaved) {
      this.unsaved = unsaved;
      const taken = this.taken;
      if (taken && path === taken.path)
        this.keep((store) => store.keepWork({ name: taken.name, block, cells, saved: !unsaved }));
    }

    // The remembered block for `name`, put into `block`, when "Go on" asked for it.
    takeRememberedBlock(name, block) {
      const going = this.goingOn;
      if (!going || going.path !== name) return 0;
      this.goingOn = null;
      if (!going.block || going.block.length !== block.length) return 0;
      block.set(going.block);
      this.notice('Went on with ' + shortName(this.inputName) + ': ' +
        plural(going.cells, 'cell', 'cells') + ' changed. "E" edits, "S" saves.');
      return going.saved ? 2 : 1;
    }

    saved(path) {
      const bytes = this.files.bytesOf(path);
      if (!bytes) {
        this.notice('The page could not read back the saved ' + path + '.');
        return;
      }
      // The download keeps the bytes; the file itself is not held twice.
      this.files.remove(path);
      const name = path.slice(path.lastIndexOf('/') + 1);
      if (this.downloadUrl) URL.revokeObjectURL(this.downloadUrl);
      this.downloadUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const link = this.doc.getElementById('download-link');
      link.href = this.downloadUrl;
      link.download = name;
      link.textContent = 'Download ' + shortName(name);
      link.title = name;
      this.doc.getElementById('download').hidden = false;
      link.click();
    }

    ended(code, errors) {
      // The pixels go with the run: its last screen goes to the canvas now.
      if (this.bands.length > 0) this.showBands();
      this.running = false;
      this.exitCode = code;
      this.queue = [];
      this.unsaved = false;
      this.doc.body.dataset.screen = 'ended';
      const error = this.doc.getElementById('error');
      error.textContent = errors.trim();
      error.hidden = error.textContent === '';
      this.doc.getElementById('ended-text').textContent =
        'mapedit has ended' + (code === 0 ? '.' : ' (exit code ' + code + ').');
      this.doc.getElementById('ended').hidden = false;
    }

    // The page's own side.
    async load() {
      // The store opens while the program starts: the first frame waits for neither.
      this.opening = window.MapeditWorkStore ? this.openStore() : Promise.resolve(null);
      const settings = {
        mapeditHost: this,
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
      };
      // The program the page began to compile before its scripts ran (none in the single file).
      const program = window.mapeditProgram;
      if (program) {
        settings.instantiateWasm = (imports, receive) => {
          program.then((compiled) => WebAssembly.instantiate(compiled, imports)
            .then((instance) => receive(instance, compiled)))
            .catch((failure) => this.failed(failure));
          return {};
        };
      }
      if (window.mapeditScript) await window.mapeditScript;
      this.module = await window.createMapedit(settings);
      this.controlBytes = this.module._mapeditControlBytes() >>> 0;
      this.module._mapeditKeymap();
      this.module._mapeditTools();
      this.makeKeys();
      if (window.MapeditPanel) {
        this.panel = new window.MapeditPanel(this, this.doc);
        this.panel.build();
      }
      this.snapshotSizeCap = this.module._mapeditSnapshotSizeCap() >>> 0;
      this.blockSize = this.module._mapeditBlockSize() >>> 0;
      this.listen();
      this.fit();
      if (!this.context) {
        // As the original ends when it finds no graphics.
        this.showPanel();
        const error = this.doc.getElementById('error');
        error.textContent = 'BGI Error: Graphics not initialized (use InitGraph)';
        error.hidden = false;
        return;
      }
      this.start();
      // A first visit has nothing to edit: the demo is offered until a snapshot is chosen.
      if (this.panel) this.panel.offerDemo(this.inputPath === '');
      this.store = await this.opening;
      await this.offerToGoOn();
    }

    // The store of this page's work, or null: none in this browser, or another tab holds it.
    // A Web Lock, held for the page's life, says which tab that is; a browser without Web
    // Locks has the store in every tab, as before.
    async openStore() {
      if (!(await this.holdWork())) {
        this.showKeeping('Another tab holds this page\'s work: this tab keeps none of its own ' +
          'for a reload. "S" still saves copies to download.');
        return null;
      }
      const store = await window.MapeditWorkStore.open();
      if (store) store.onTrouble = (failure) => this.showKeeping(failure ? 'The page could not ' +
        'keep the work in this browser (' + (failure.name || failure) + '): a reload would ' +
        'lose it. "S" saves a copy to download.' : '');
      return store;
    }

    // Whether this tab holds the lock, then held until the page goes. The page it replaces on a
    // reload lets go of it a moment later, at most: it is waited for that long.
    async holdWork() {
      if (!navigator.locks) return true;
      const hold = (options) => new Promise((resolve, reject) => {
        navigator.locks.request(WorkLock, options, (lock) => {
          resolve(lock !== null);
          return lock ? new Promise(() => {}) : undefined;
        }).catch(reject);
      });
      try {
        return await hold({ ifAvailable: true }) ||
          await hold({ signal: AbortSignal.timeout(LockWaitMs) }).catch(() => false);
      } catch (failure) {
        // No locks here (an opaque origin): the store is this tab's, as without them.
        return true;
      }
    }

    showKeeping(text) {
      const line = this.doc.getElementById('keeping');
      line.textContent = text;
      line.hidden = text === '';
    }

    failed(failure) {
      this.showPanel();
      const error = this.doc.getElementById('error');
      error.textContent = 'mapedit could not start: ' + failure;
      error.hidden = false;
    }

    start() {
      this.doc.getElementById('ended').hidden = true;
      this.doc.getElementById('error').hidden = true;
      this.exitCode = null;
      this.queue = [];
      this.handed = [];
      this.held = new Set();
      this.taken = null;
      this.goingOn = null;
      this.chosenThisRun = false;
      this.running = true;
      this.runOn(() => this.module.ccall('mapeditStart', 'number', ['string'], [this.runInput]));
    }

    // The program runs until it waits for the next event, within the handler that brings it:
    // `step` gives the run, or 0 once it has ended (and said so).
    runOn(step) {
      this.waking = true;
      try {
        this.run = step() >>> 0;
      } catch (failure) {
        this.run = 0;
        this.ended(-1, 'The program stopped: ' + failure);
      } finally {
        this.waking = false;
      }
    }

    push(...events) {
      this.pushEvents(events);
    }

    pushEvents(events) {
      if (!this.running) return;
      for (const packed of events) {
        // The pointer passing over the picture, or letting go, does not take the offer away.
        const kind = packed & 7;
        if (kind !== Kind.Move && kind !== Kind.Release) this.withdrawOffer();
        this.queue.push(packed);
      }
      // The events of one key or click reach the program together, as one wake; those that
      // come while it runs (from what it tells the page) it takes before it returns.
      if (this.waking || this.run === 0) return;
      this.runOn(() => this.module._mapeditWake(this.run));
    }

    pushBytes(bytes) {
      const events = new Array(bytes.length);
      for (let i = 0; i < bytes.length; ++i) events[i] = pack(Kind.Key, bytes[i], 0, 0);
      this.pushEvents(events);
    }

    notice(text) {
      this.doc.getElementById('notice').textContent = text;
    }

    // Makes `bytes` the chosen snapshot called `name`. Each choice goes in a folder of its own:
    // a second file of the same name must never take the place of the one the editor has
    // loaded, which every save reads again. A running program opens it (at its menu or edit
    // screen) and says so through namesChosen, which lets the earlier choices go.
    takeFile(name, bytes) {
      const path = '/chosen/' + (++this.choices) + '/' + name;
      this.files.put(path, bytes);
      this.inputPath = path;
      this.inputName = name;
      if (this.panel) this.panel.offerDemo(false);
      this.doc.title = shortName(name) + ' — mapedit';
      if (!this.running) {
        this.runInput = path;
        const input = this.doc.getElementById('input');
        input.textContent = shortName(name) + ' (' + bytes.length.toLocaleString('en') + ' bytes) is chosen.';
        input.title = name;
      }
    }

    // The program learns of the file chosen last; it runs at once if it was waiting.
    announceFile() {
      this.push(pack(Kind.FileChosen, 0, 0, 0));
    }

    // The file's bytes are read afresh and handed on; the page keeps them (and their work) for
    // a reload once the program has taken them (fileTaken), and lets them go if it does not.
    async choose(file) {
      this.withdrawOffer();
      this.chosenThisRun = true;
      if (file.size > this.snapshotSizeCap) {
        this.notice(shortName(file.name) + ' is ' + file.size.toLocaleString('en') +
          ' bytes: larger than any snapshot mapedit reads (' +
          this.snapshotSizeCap.toLocaleString('en') + ' bytes). Nothing is changed.');
        return;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      this.notice('');
      this.takeFile(file.name, bytes);
      this.announceFile();
    }

    // Called by the program once it has taken a snapshot: what "L" reads and "S" writes.
    namesChosen(input, output) {
      const size = Math.max(0, this.files.size(input)).toLocaleString('en');
      const name = (path) => shortName(path.slice(path.lastIndexOf('/') + 1));
      const line = this.doc.getElementById('input');
      line.textContent = '"L" reads ' + name(input) + ' (' + size + ' bytes), "S" offers ' +
        name(output) + '.';
      line.title = input + ' → ' + output;
      this.doc.title = name(input) + ' — mapedit';
    }

    // After a reload or a new start: the snapshot and the work the page kept, offered until
    // the user does anything else. What the page cannot read is dropped, and said so.
    async offerToGoOn() {
      if (!this.store) return;
      let kept = null;
      try {
        kept = await this.store.read({ mostBytes: this.snapshotSizeCap, blockSize: this.blockSize });
      } catch (failure) {
        console.warn('mapedit could not read its kept work: ' + failure);
      }
      if (kept && kept.dropped) {
        this.notice('The page dropped the work it had kept, which it could not read.');
        kept = null;
      }
      if (!kept || this.chosenThisRun || !this.running) return;
      this.remembered = kept;
      const cells = kept.work ? kept.work.cells : 0;
      this.doc.getElementById('resume-text').textContent = 'Go on with ' +
        shortName(kept.snapshot.name) + ', ' + plural(cells, 'cell', 'cells') + ' changed';
      this.doc.getElementById('resume').hidden = false;
      if (this.panel) this.panel.offerDemo(false);
    }

    withdrawOffer() {
      if (!this.remembered) return;
      this.remembered = null;
      this.doc.getElementById('resume').hidden = true;
    }

    goOn() {
      const kept = this.remembered;
      if (!kept || !this.running) return;
      this.withdrawOffer();
      const work = kept.work;
      // The program opens it as any choice, then takes the kept block in place of the file's.
      this.takeFile(kept.snapshot.name, kept.snapshot.bytes);
      this.goingOn = { path: this.inputPath, block: work ? work.block : null,
        cells: work ? work.cells : 0, saved: work ? work.saved : true };
      this.announceFile();
    }

    startFresh() {
      this.withdrawOffer();
      if (this.store) this.store.forget();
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

    // The panel beside the picture where both fit (the picture at the full height), else under
    // it; then the picture as large as the stage allows.
    fit() {
      const body = this.doc.body;
      const width = window.innerWidth;
      const height = window.innerHeight;
      const ratio = window.devicePixelRatio || 1;
      // The browser zoomed in since the page started: the user asks for a larger picture, which
      // then takes all the room it can, the panel keeping the device pixels it had.
      const zoomed = ratio / this.startRatio;
      const sideWidth = zoomed > 1 ? SideWidth / zoomed : SideWidth;
      body.style.setProperty('--side-width', sideWidth + 'px');
      const beside = { width: width - sideWidth, height };
      const under = { width, height: Math.min(height - SideHeightBelow, width * ScreenHeight / ScreenWidth) };
      // Under the picture only where that gives the larger picture: the panel beside it keeps
      // its controls and help in view (at 1024 x 768 and larger).
      const largest = (room) => Math.min(room.width / ScreenWidth, room.height / ScreenHeight);
      const stacked = largest(under) > largest(beside);
      body.classList.toggle('stacked', stacked);
      const room = stacked ? under : beside;
      const size = pictureSize(room.width, room.height, ratio, zoomed > 1);
      this.canvas.style.width = size.width + 'px';
      this.canvas.style.height = size.height + 'px';
      if (stacked) this.stage.style.height = size.height + 'px';
      else this.stage.style.height = '';
      this.scale = size.scale;
      this.wholeScale = size.whole;
      if (this.panel) this.panel.showZoom();
    }

    onKey(event) {
      if (event.key === 'Enter' && event.altKey && !event.ctrlKey && !event.metaKey) {
        event.preventDefault();
        this.lastBytes = [];
        this.lastPrevented = true;
        if (!event.repeat) this.toggleFullScreen();
        return;
      }
      if (this.panel && this.panel.takesKey(event)) {
        this.lastBytes = null;
        this.lastPrevented = event.defaultPrevented;
        return;
      }
      const bytes = keyBytes(event, this.controlBytes);
      this.lastBytes = bytes;
      this.lastPrevented = bytes !== null;
      if (bytes === null) return;
      event.preventDefault();
      this.pushBytes(bytes);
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
      // A release off the picture still ends a drag, at the nearest pixel; one whose press was
      // not on the picture (a click on the side panel) is none of the editor's.
      const bit = 1 << button;
      if (!press && !(this.buttonsDown & bit)) return;
      const point = this.screenPointAt(event, !press);
      if (!point) return;
      if (press) this.buttonsDown |= bit;
      else this.buttonsDown &= ~bit;
      const kind = press ? Kind.Press : Kind.Release;
      this.push(pack(kind, PageHost.pointerByte(event, button), point.x, point.y));
    }

    onMove(event) {
      const point = this.screenPointAt(event, false);
      if (!point) return;
      this.pushMove(point, PageHost.pointerByte(event, 0));
    }

    pushMove(point, byte) {
      const packed = pack(Kind.Move, byte, point.x, point.y);
      // Moves that pile up count as the last, so that a drag never lags behind the pointer
      // (the editor paints every cell between two moves).
      const last = this.queue.length - 1;
      if (last >= 0 && (this.queue[last] & 7) === Kind.Move) this.queue[last] = packed;
      else this.push(packed);
    }

    // A finger on the picture: a tap is a click where it lifts and a long press a right click
    // where it went down; one that moves further than TapSlop drags from where it went down,
    // as the mouse does with the tool chosen. Two fingers pinch and pan the picture.
    onTouchDown(event) {
      event.preventDefault();
      this.fingers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      if (this.fingers.size === 2 && this.press && !this.press.dragging) {
        clearTimeout(this.press.timer);
        this.press = null;
        if (this.panel) this.panel.startPinch(this.fingers);
        return;
      }
      if (this.press || this.fingers.size > 1) return;
      const press = { id: event.pointerId, x: event.clientX, y: event.clientY, point: this.screenPointAt(event, false) };
      press.timer = setTimeout(() => {
        if (this.press !== press) return;
        press.long = true;
        if (press.point) this.click(RightButton, press.point);
      }, LongPressMs);
      this.press = press;
    }

    onTouchMove(event) {
      if (!this.fingers.has(event.pointerId)) return;
      this.fingers.set(event.pointerId, { x: event.clientX, y: event.clientY });
      if (this.panel && this.panel.pinching()) {
        this.panel.movePinch(this.fingers);
        return;
      }
      const press = this.press;
      if (!press || press.id !== event.pointerId || press.long || !press.point) return;
      if (press.moved) return;
      if (!press.dragging) {
        if (Math.hypot(event.clientX - press.x, event.clientY - press.y) <= TapSlop) return;
        clearTimeout(press.timer);
        // Only the edit screen has drags: elsewhere a press that moves away is no click.
        if (this.screen !== Screen.EditScreen) {
          press.moved = true;
          return;
        }
        press.dragging = true;
        this.push(pack(Kind.Press, LeftButton, press.point.x, press.point.y));
      }
      this.pushMove(this.screenPointAt(event, true), 0);
    }

    onTouchUp(event, cancelled) {
      this.fingers.delete(event.pointerId);
      if (this.panel && this.panel.pinching()) {
        if (this.fingers.size < 2) this.panel.endPinch();
        return;
      }
      const press = this.press;
      if (!press || press.id !== event.pointerId) return;
      this.press = null;
      clearTimeout(press.timer);
      // A drag ends where the finger lifts, even a cancelled one: what it painted stays.
      if (press.dragging) {
        const point = this.screenPointAt(event, true);
        this.push(pack(Kind.Release, LeftButton, point.x, point.y));
        return;
      }
      if (cancelled || press.long || press.moved || !press.point) return;
      this.click(LeftButton, press.point);
    }

    // A press and a release of `button` at one screen pixel, as a mouse click gives.
    click(button, point) {
      this.push(pack(Kind.Press, button, point.x, point.y), pack(Kind.Release, button, point.x, point.y));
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
      this.push(...Array(Math.abs(steps)).fill(pack(kind, 0, point.x, point.y)));
    }

    showTouchbar() {
      this.touchbar.hidden = false;
      this.doc.body.classList.add('touch');
      this.fit();
    }

    listen() {
      const doc = this.doc;
      window.addEventListener('keydown', (event) => this.onKey(event));
      window.addEventListener('resize', () => this.fit());
      window.addEventListener('beforeunload', (event) => {
        if (!this.unsaved) return;
        event.preventDefault();
        event.returnValue = '';
      });
      this.stage.addEventListener('mousedown', (event) => this.onButton(event, true));
      window.addEventListener('mouseup', (event) => this.onButton(event, false));
      this.stage.addEventListener('mousemove', (event) => this.onMove(event));
      // A finger (or a pen): its pointerdown is taken, so the browser sends no mouse events
      // for it.
      const touch = (event) => event.pointerType !== 'mouse';
      this.stage.addEventListener('pointerdown', (event) => { if (touch(event)) this.onTouchDown(event); });
      this.stage.addEventListener('pointermove', (event) => { if (touch(event)) this.onTouchMove(event); });
      this.stage.addEventListener('pointerup', (event) => { if (touch(event)) this.onTouchUp(event, false); });
      this.stage.addEventListener('pointercancel', (event) => { if (touch(event)) this.onTouchUp(event, true); });
      this.stage.addEventListener('contextmenu', (event) => event.preventDefault());
      // A tap target of its own: the browser's touch adjustment would otherwise move a tap
      // near the picture's edge onto the touch bar beside it.
      this.stage.addEventListener('click', (event) => event.preventDefault());
      this.stage.addEventListener('wheel', (event) => this.onWheel(event), { passive: false });

      // The touch bar is there from the first touch, or from the start on a touch screen.
      if (window.matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0)
        this.showTouchbar();
      window.addEventListener('touchstart', () => this.showTouchbar(), { once: true, passive: true });
      this.touchbar.addEventListener('click', (event) => {
        const button = event.target.closest('button[data-bytes]');
        if (!button) return;
        // A finger gives the keys back to the editor; the keyboard keeps its place (detail 0).
        if (event.detail !== 0) button.blur();
        this.pushBytes(button.dataset.bytes.split(',').map(Number));
      });

      const input = doc.getElementById('file');
      input.addEventListener('change', () => {
        if (input.files.length > 0) this.choose(input.files[0]);
        input.value = '';
        input.blur();
      });
      doc.getElementById('again').addEventListener('click', (event) => {
        event.currentTarget.blur();
        this.start();
        // As after a reload: the work kept (unsaved when "Q" ended the program) is offered.
        this.offerToGoOn();
      });
      doc.getElementById('resume-go').addEventListener('click', (event) => {
        event.currentTarget.blur();
        this.goOn();
      });
      doc.getElementById('resume-fresh').addEventListener('click', (event) => {
        event.currentTarget.blur();
        this.startFresh();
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

  // Offline: the page's files are kept by a service worker, where the page is served (from
  // disk, the single file needs none).
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('mapedit-sw.js').catch((failure) =>
      console.warn('mapedit works online only here: ' + failure));
  }

  const host = new PageHost(document);
  window.mapeditHost = host;
  host.load().catch((failure) => host.failed(failure));
})();
