// SPDX-License-Identifier: GPL-3.0-or-later
// The page's tool panel: the edit screen's tools as modes that a plain drag, a click or a
// finger uses; the zoom that makes a map cell large enough for a finger; the demo for a first
// visit; and the page's own keys (Tab to its controls, Ctrl+O for the chooser).
'use strict';

(function () {
  // As mapedit-host.js numbers them.
  const Screen = { MainMenu: 0, NoData: 1, EditScreen: 2, ZoomView: 3 };
  const LeftButton = 1;
  const MiddleButton = 2;
  const Modifier = { Shift: 4, Ctrl: 8, Alt: 16 };
  // The map takes the screen's left 320 pixels (64 columns of 5); a press right of it (the
  // legend, the help lines) picks a brush and is never a tool's.
  const MapWidth = 320;
  const CellPixels = 5;

  // The tools, each the edit screen's gesture (a row of the keymap's pointer table) that a
  // plain press then stands for. A row the keymap does not have gives no button.
  const Tools = [
    { modifiers: '', gesture: 'a drag', id: 'paint', name: 'Paint', face: '✎' },
    { modifiers: 'Shift', gesture: 'drag', id: 'rectangle', name: 'Rectangle', face: '▭' },
    { modifiers: 'Ctrl', gesture: 'click', id: 'fill', name: 'Fill', face: '◉' },
    { modifiers: 'Ctrl+Shift', gesture: 'click', id: 'replace', name: 'Replace all', face: '⇄' },
    { modifiers: '', gesture: 'a middle drag', id: 'select', name: 'Select', face: '⬚', button: MiddleButton },
  ];
  // Held with any tool: its mark brush clears marks instead of setting them.
  const ClearMarks = { modifiers: 'Alt', gesture: '', id: 'clear', name: 'Clear marks', face: '⌫' };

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

  function modifierBits(names) {
    return names.split('+').reduce((bits, name) => bits | (Modifier[name] || 0), 0);
  }

  class PagePanel {
    constructor(host, doc) {
      this.host = host;
      this.doc = doc;
      this.tool = null;
      this.clearMarks = false;
      this.zoom = { scale: 1, x: 0, y: 0 };
      this.pinch = null;
      this.repeat = null;
      // Where a finger or the mouse last was on the picture: the zoom buttons zoom around it.
      this.focus = null;
    }

    // The buttons, made of the edit screen's gestures as the program handed them over.
    build() {
      const doc = this.doc;
      const rows = this.host.pointerRows.filter((row) => row.screen === Screen.EditScreen);
      const offered = (tool) => rows.some((row) => row.modifiers === tool.modifiers && row.gesture === tool.gesture);
      const group = doc.getElementById('tool-modes');
      this.buttons = new Map();
      for (const tool of Tools.filter(offered).concat(offered(ClearMarks) ? [ClearMarks] : [])) {
        const button = doc.createElement('button');
        button.type = 'button';
        button.className = 'tool';
        button.dataset.tool = tool.id;
        button.setAttribute('aria-label', tool.name);
        button.setAttribute('aria-pressed', String(tool.id === 'paint'));
        button.title = tool.modifiers ? tool.name + ' (or ' + tool.modifiers + ' with the mouse)' : tool.name;
        const label = doc.createElement('small');
        label.textContent = tool.name.toLowerCase();
        button.append(tool.face, label);
        button.addEventListener('click', (event) => {
          letGo(event);
          this.choose(tool);
        });
        group.append(button);
        this.buttons.set(tool.id, { tool, button });
      }
      this.tool = this.buttons.has('paint') ? this.buttons.get('paint').tool : null;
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

    choose(tool) {
      if (tool.id === ClearMarks.id) {
        this.clearMarks = !this.clearMarks;
      } else {
        this.tool = tool;
      }
      for (const { tool: each, button } of this.buttons.values()) {
        const on = each.id === ClearMarks.id ? this.clearMarks : each === this.tool;
        button.setAttribute('aria-pressed', String(on));
      }
    }

    // What a plain left press at a screen pixel gives: the chosen tool's button and modifiers
    // on the edit screen's map, the left button alone anywhere else.
    toolPress(point) {
      const plain = { button: LeftButton, modifiers: 0 };
      if (this.host.screen !== Screen.EditScreen || !point || point.x >= MapWidth || !this.tool) return plain;
      return {
        button: this.tool.button || LeftButton,
        modifiers: modifierBits(this.tool.modifiers) | (this.clearMarks ? Modifier.Alt : 0),
      };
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

    // The brush as a swatch with its name, and what the map shows beside the terrain.
    showState({ brush, tunnels, mist }) {
      const doc = this.doc;
      const swatch = doc.getElementById('brush-swatch');
      swatch.hidden = !(brush && brush.icon);
      if (brush && brush.icon) {
        swatch.width = swatch.height = brush.side;
        const context = swatch.getContext('2d');
        const image = context.createImageData(brush.side, brush.side);
        image.data.set(brush.icon);
        context.putImageData(image, 0, 0);
      }
      doc.getElementById('brush-name').textContent = brush ? 'Brush: ' + brush.name : 'No brush: pick one from the legend';
      const shown = [tunnels && 'tunnels', mist && 'mist'].filter(Boolean);
      doc.getElementById('map-shows').textContent = shown.length ? ' · the map shows the ' + shown.join(' and ') : '';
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
