// SPDX-License-Identifier: GPL-3.0-or-later
// The page's tool panel: the edit screen's tools as modes that a plain drag, a click or a
// finger uses, and what the program says of its state; the zoom that makes a map cell large enough for a finger; the demo for a first
// visit; and the page's own keys (Tab to its controls, Ctrl+O for the chooser).
'use strict';

(function () {
  // As mapedit-host.js numbers them.
  const Screen = { MainMenu: 0, NoData: 1, EditScreen: 2, ZoomView: 3 };
  const CellPixels = 5;
  // The face of each tool's button, by its place in the program's tool table
  // (editor/tool_modes.h); the table gives the names, shortcuts and help.
  const ToolFaces = ['✎', '▭', '◉', '⇄', '⌫', '⬚', '❐', '⎀', '⇅', '⊙'];
  const NoBrush = 'No brush: pick one from the legend';

  // A held arrow button repeats as a held key does.
  const RepeatDelayMs = 400;
  const RepeatEveryMs = 80;
  // The picture's magnifications for the zoom buttons; the largest makes a map cell at least
  // FingerCell CSS pixels wide on any screen.
  const ZoomSteps = [1, 1.5, 2, 3, 4];
  const FingerCell = 9;
  const DemoName = 'demo.sna';

  // A button pressed by a finger or the mouse gives the keys back to the editor; one pressed
  // from the keyboard (a click of detail 0) keeps the focus, for the next key.
  function letGo(event) {
    if (event.detail !== 0) event.currentTarget.blur();
  }

  class PagePanel {
    constructor(host, doc) {
      this.host = host;
      this.doc = doc;
      this.zoom = { scale: 1, x: 0, y: 0 };
      this.pinch = null;
      this.repeat = null;
      // Where a finger or the mouse last was on the picture: the zoom buttons zoom around it.
      this.focus = null;
    }

    // The tool buttons, made of the program's tool table; the program says which is chosen.
    build() {
      const doc = this.doc;
      const group = doc.getElementById('tool-modes');
      this.buttons = [];
      for (const tool of this.host.toolRows) {
        const button = doc.createElement('button');
        button.type = 'button';
        button.dataset.tool = String(tool.mode);
        button.setAttribute('aria-label', tool.name);
        button.setAttribute('aria-pressed', String(tool.mode === 0));
        button.title = tool.name + ': a drag or a tap on the map ' + tool.help + ' (as ' + tool.shortcut + ' does)';
        const label = doc.createElement('small');
        label.textContent = tool.name.toLowerCase();
        button.append(ToolFaces[tool.mode] || '•', label);
        button.addEventListener('click', (event) => {
          letGo(event);
          this.host.chooseTool(tool.mode);
        });
        group.append(button);
        this.buttons.push(button);
      }
      this.helpLines();
      for (const [id, bytes] of [['tool-undo', [26]], ['tool-redo', [25]]]) {
        doc.getElementById(id).addEventListener('click', (event) => {
          letGo(event);
          this.host.pushBytes(bytes);
        });
      }
      doc.getElementById('zoom-in').addEventListener('click', (event) => {
        letGo(event);
        this.zoomStep(1);
      });
      doc.getElementById('zoom-out').addEventListener('click', (event) => {
        letGo(event);
        this.zoomStep(-1);
      });
      doc.getElementById('demo-go').addEventListener('click', (event) => {
        event.currentTarget.blur();
        this.tryDemo();
      });
      this.holdToRepeat(this.host.touchbar);
      const stage = this.host.stage;
      stage.addEventListener('pointermove', (event) => { this.focus = { x: event.clientX, y: event.clientY }; });
      stage.addEventListener('pointerdown', (event) => { this.focus = { x: event.clientX, y: event.clientY }; });
      this.showZoom();
    }

    // The keys that are the page's, not the editor's: true when the page (or the browser)
    // takes it. Tab moves between the page's controls while there is nothing to edit or the
    // menu is in front; on a control, Enter and Space press it; Ctrl+O opens the chooser.
    takesKey(event) {
      const host = this.host;
      if (event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey && event.code === 'KeyO') {
        event.preventDefault();
        this.doc.getElementById('file').click();
        return true;
      }
      if (event.ctrlKey || event.altKey || event.metaKey) return false;
      const control = event.target instanceof Element && event.target !== this.doc.body &&
        event.target.closest('button, a[href], input, summary, select, textarea');
      if (event.key === 'Tab')
        return Boolean(control) || !host.running || !host.taken || host.screen === Screen.MainMenu;
      return Boolean(control) && (event.key === 'Enter' || event.key === ' ');
    }

    // The edit screen's help names each tool, its shortcut with any tool, and what a plain
    // press does with it: "Rectangle (Shift+drag): a drag or a tap fills the rectangle …".
    helpLines() {
      const doc = this.doc;
      const section = doc.querySelector('#keys-help [data-screen="2"]');
      if (!section) return;
      const lines = doc.createElement('ul');
      lines.className = 'tool-lines';
      for (const tool of this.host.toolRows) {
        const line = doc.createElement('li');
        const name = doc.createElement('b');
        name.textContent = tool.name;
        line.append(name, ' (' + tool.shortcut + '): a drag or a tap ' + tool.help);
        lines.append(line);
      }
      section.append(lines);
    }

    // What the program says of the edit screen: the tool chosen, the brush as a swatch with
    // its name, the file, the cell under the pointer, what the map shows, undo and redo.
    showState(state) {
      const doc = this.doc;
      for (const button of this.buttons) button.setAttribute('aria-pressed', String(Number(button.dataset.tool) === state.tool));
      const { brush } = state;
      const swatch = doc.getElementById('brush-swatch');
      swatch.hidden = !(brush && brush.icon);
      if (brush && brush.icon) {
        swatch.width = swatch.height = brush.side;
        const context = swatch.getContext('2d');
        const image = context.createImageData(brush.side, brush.side);
        image.data.set(brush.icon);
        context.putImageData(image, 0, 0);
      }
      doc.getElementById('brush-name').textContent = brush ? 'Brush: ' + brush.name : NoBrush;
      const parts = [];
      if (state.loaded) parts.push(state.file + (state.modified ? ', modified' : ', saved'));
      if (state.pointer) parts.push('cell ' + state.pointer.x + ', ' + state.pointer.y);
      const shown = [state.tunnels && 'tunnels', state.mist && 'mist'].filter(Boolean);
      if (shown.length) parts.push('the map shows the ' + shown.join(' and '));
      doc.getElementById('map-shows').textContent = parts.map((part) => ' · ' + part).join('');
      doc.getElementById('tool-undo').disabled = !state.canUndo;
      doc.getElementById('tool-redo').disabled = !state.canRedo;
    }

    screenChanged() {
      this.showZoom();
    }

    // The demo for a first visit: offered until a snapshot is chosen or kept work is offered.
    offerDemo(shown) {
      this.doc.getElementById('demo').hidden = !shown;
    }

    async tryDemo() {
      this.offerDemo(false);
      try {
        // The site's file; inside the single file, its bytes.
        const response = await fetch(this.doc.getElementById('demo-go').dataset.snapshot);
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        const bytes = await response.blob();
        await this.host.choose(new File([bytes], DemoName));
      } catch (failure) {
        this.host.notice('The demo could not be loaded (' + failure.message + '): choose a snapshot instead.');
      }
    }

    // Arrow buttons repeat while held; the click that ends the hold is not a further press.
    holdToRepeat(bar) {
      const stop = () => {
        if (!this.repeat) return;
        clearTimeout(this.repeat.timer);
        this.repeat.stopped = true;
      };
      bar.addEventListener('pointerdown', (event) => {
        const button = event.target.closest('.arrows button[data-bytes]');
        if (!button || event.button !== 0) return;
        stop();
        const bytes = button.dataset.bytes.split(',').map(Number);
        const repeat = { button, stopped: false };
        const again = (delay) => {
          repeat.timer = setTimeout(() => {
            if (repeat.stopped) return;
            this.host.pushBytes(bytes);
            again(RepeatEveryMs);
          }, delay);
        };
        this.host.pushBytes(bytes);
        again(RepeatDelayMs);
        this.repeat = repeat;
      });
      for (const end of ['pointerup', 'pointercancel', 'pointerleave']) bar.addEventListener(end, stop);
      bar.addEventListener('click', (event) => {
        const repeat = this.repeat;
        if (!repeat || event.target.closest('button') !== repeat.button) return;
        this.repeat = null;
        // The press went at pointerdown; a click from the keyboard (detail 0) still presses.
        if (event.detail !== 0) {
          event.stopImmediatePropagation();
          repeat.button.blur();
        }
      }, true);
    }

    // The zoom: the canvas magnified by a transform (its pixels untouched) and moved within
    // the stage, which never shows past the picture's edges.
    largestZoom() {
      const cell = CellPixels * this.host.canvas.offsetWidth / 640;
      return Math.max(ZoomSteps[ZoomSteps.length - 1], Math.ceil(FingerCell / cell));
    }

    zoomStep(direction) {
      const scale = this.zoom.scale;
      const steps = ZoomSteps.concat(this.largestZoom()).sort((a, b) => a - b);
      const next = direction > 0 ? steps.find((step) => step > scale + 1e-6) : steps.reverse().find((step) => step < scale - 1e-6);
      if (next === undefined) return;
      const box = this.host.stage.getBoundingClientRect();
      const around = this.focus || { x: box.left + box.width / 2, y: box.top + box.height / 2 };
      this.zoomAround(next, around, around);
    }

    // Magnifies to `scale` keeping the picture's point under `from` under `to`.
    zoomAround(scale, from, to, start = this.zoom) {
      const canvas = this.host.canvas;
      const box = this.host.stage.getBoundingClientRect();
      const u = (from.x - box.left - canvas.offsetLeft - start.x) / start.scale;
      const v = (from.y - box.top - canvas.offsetTop - start.y) / start.scale;
      scale = Math.min(Math.max(scale, 1), this.largestZoom());
      this.zoom = {
        scale,
        x: to.x - box.left - canvas.offsetLeft - u * scale,
        y: to.y - box.top - canvas.offsetTop - v * scale,
      };
      this.showZoom();
    }

    // Kept within the stage; the picture is shown magnified on the edit screen only.
    showZoom() {
      const canvas = this.host.canvas;
      const stage = this.host.stage;
      const keep = (at, offset, size, room) => {
        const magnified = size * this.zoom.scale;
        if (magnified <= room) return (room - magnified) / 2 - offset;
        return Math.min(Math.max(at, room - magnified - offset), -offset);
      };
      this.zoom.x = keep(this.zoom.x, canvas.offsetLeft, canvas.offsetWidth, stage.clientWidth);
      this.zoom.y = keep(this.zoom.y, canvas.offsetTop, canvas.offsetHeight, stage.clientHeight);
      const shown = this.host.screen === Screen.EditScreen && this.zoom.scale > 1;
      canvas.style.transform = shown
        ? `translate(${this.zoom.x}px, ${this.zoom.y}px) scale(${this.zoom.scale})` : '';
      const level = this.doc.getElementById('zoom-level');
      level.textContent = Math.round(this.zoom.scale * 100) + ' %';
      this.doc.getElementById('zoom-out').disabled = this.zoom.scale <= 1;
      this.doc.getElementById('zoom-in').disabled = this.zoom.scale >= this.largestZoom() - 1e-6;
    }

    startPinch(fingers) {
      if (this.host.screen !== Screen.EditScreen) return;
      const [a, b] = [...fingers.values()];
      this.pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y) || 1, middle: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 },
        start: { ...this.zoom } };
    }

    pinching() {
      return this.pinch !== null;
    }

    movePinch(fingers) {
      const [a, b] = [...fingers.values()];
      const pinch = this.pinch;
      const scale = pinch.start.scale * Math.hypot(a.x - b.x, a.y - b.y) / pinch.distance;
      this.zoomAround(scale, pinch.middle, { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }, pinch.start);
    }

    endPinch() {
      this.pinch = null;
    }
  }

  window.MapeditPanel = PagePanel;
})();
