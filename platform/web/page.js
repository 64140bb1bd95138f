// The page's half of the web backend: the event queue the program waits on,
// the canvas, input, the timer, files and the end. Menus (page_menus.js) and
// dialogs (page_dialogs.js) add to Module.k2pal. Loaded before the program's
// own script (--pre-js), so Module.k2pal exists when main() runs.
Module.k2pal = (function () {
  'use strict';
  const EVENT = { tick: 1, move: 2, button: 3, wheel: 4, key: 5, command: 6, drop: 7, answer: 8, viewport: 9, blur: 10 };
  const WM = { lbuttondown: 0x201, lbuttonup: 0x202, rbuttondown: 0x204, rbuttonup: 0x205 };
  const WHEEL_DELTA = 120;
  const NO_FIELDS = [0, 0, 0, 0];

  const page = {
    EVENT: EVENT,
    queue: [],
    waiter: null,
    busy: true,        // the program runs, or waits inside a turn, until it says it is idle
    eventText: null,
    unsaved: false,
    isEnded: false,
    timer: 0,
    client: { width: 0, height: 0 },
    dpr: 1,
    drawn: false,      // whether the program has shown anything yet
    pixels: null,
    wheelRest: 0,
    fileCount: 0,
    modal: null,        // the open dialog or popup, which takes the keyboard
  };

  // Queues an event for the program. A program waiting inside a turn (a
  // dialog's loop) wakes; an idle one gets a new turn; a busy one finds the
  // event before it goes idle.
  page.push = function (kind, fields, text) {
    if (page.isEnded) return;
    page.queue.push({ kind: kind, fields: fields || NO_FIELDS, text: text === undefined ? null : text });
    if (page.waiter) {
      const wake = page.waiter;
      page.waiter = null;
      wake();
    } else if (!page.busy) {
      page.busy = true;
      Module['_k2pal_turn']();
    }
  };

  // The program sleeps inside a turn until an event is queued; `wakeUp`
  // resumes it.
  page.sleep = function (wakeUp) {
    if (page.queue.length) wakeUp();
    else page.waiter = wakeUp;
  };

  page.nextEvent = function (fieldsPointer) {
    HEAP32[(fieldsPointer >> 2) + 4] = performance.now() | 0;
    const event = page.queue.shift();
    if (!event) return 0;
    for (let i = 0; i < 4; ++i) HEAP32[(fieldsPointer >> 2) + i] = event.fields[i] | 0;
    page.eventText = event.text;
    return event.kind;
  };

  page.takeEventText = function () {
    const text = page.eventText;
    page.eventText = null;
    return text;
  };

  // The timer queues at most one tick: periods that pass while the program
  // is busy fold into one, as the system's timer messages do.
  page.setTimer = function (milliseconds) {
    clearInterval(page.timer);
    page.timer = setInterval(function () {
      for (const event of page.queue) if (event.kind === EVENT.tick) return;
      page.push(EVENT.tick);
    }, milliseconds);
  };

  // ------------------------------------------------------------ the window

  page.element = function (id) { return document.getElementById(id); };

  page.viewportWidth = function () { return document.documentElement.clientWidth; };
  page.viewportHeight = function () { return document.documentElement.clientHeight; };
  page.menuBarHeight = function () {
    const bar = page.element('k2-menubar');
    return (bar && bar.offsetHeight) || 24;
  };

  // The canvas holds the client area at the device's pixel ratio, scaled up
  // without smoothing so every edge stays sharp. At a ratio of 1 the canvas
  // itself holds the framebuffer's pixels; at any other, `page.pixels` keeps
  // them at their own size to scale from.
  function clientPixels() {
    if (!page.drawn) return null;
    if (page.pixels) return page.pixels;
    const copy = document.createElement('canvas');
    copy.width = page.canvas.width;
    copy.height = page.canvas.height;
    copy.getContext('2d').drawImage(page.canvas, 0, 0);
    return copy;
  }

  function sizeCanvas() {
    const canvas = page.canvas;
    const width = page.client.width, height = page.client.height;
    const kept = clientPixels();
    page.dpr = window.devicePixelRatio || 1;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.width = Math.round(width * page.dpr);
    canvas.height = Math.round(height * page.dpr);
    page.context = canvas.getContext('2d');
    page.context.imageSmoothingEnabled = false;
    page.pixels = null;
    if (page.dpr !== 1) {
      page.pixels = document.createElement('canvas');
      page.pixels.width = width;
      page.pixels.height = height;
    }
    if (!kept) return;
    if (page.pixels) {
      page.pixels.getContext('2d').drawImage(kept, 0, 0);
      page.context.drawImage(page.pixels, 0, 0, canvas.width, canvas.height);
    } else {
      page.context.drawImage(kept, 0, 0);
    }
  }

  page.layout = function (width, height, covering, visible) {
    const frame = page.element('k2-window');
    frame.classList.toggle('covering', covering);
    document.body.classList.toggle('covered', covering);
    frame.hidden = !visible;
    if (width !== page.client.width || height !== page.client.height) {
      page.client = { width: width, height: height };
      sizeCanvas();
    }
  };

  page.present = function (pointer, x, y, width, height) {
    const pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pointer, width * height * 4), width, height);
    if (page.pixels) {
      page.pixels.getContext('2d').putImageData(pixels, x, y);
      const dpr = page.dpr;
      // Whole device pixels around the rectangle, so no seam shows.
      const left = Math.floor(x * dpr), top = Math.floor(y * dpr);
      const right = Math.ceil((x + width) * dpr), bottom = Math.ceil((y + height) * dpr);
      page.context.drawImage(page.pixels, left / dpr, top / dpr, (right - left) / dpr, (bottom - top) / dpr,
                             left, top, right - left, bottom - top);
    } else {
      page.context.putImageData(pixels, x, y);
    }
    if (!page.drawn) firstFrameDrawn();
  };

  // The first frame with the grid drawn (the first paint draws the whole
  // client area), marked for the benchmarks.
  function firstFrameDrawn() {
    page.drawn = true;
    performance.mark('k2pal-first-frame');
    // The rest of the page once this frame is on the screen (k2pal.css).
    requestAnimationFrame(function () {
      setTimeout(function () { document.body.classList.remove('k2-starting'); }, 0);
    });
  }

  page.fade = function (milliseconds, hide) {
    const frame = page.element('k2-window');
    frame.style.transition = 'opacity ' + milliseconds + 'ms linear';
    frame.style.opacity = hide ? '0' : '1';
    if (!hide) frame.hidden = false;
    setTimeout(function () { frame.style.transition = ''; }, milliseconds);
  };

  // ------------------------------------------------------------ input

  function clientPoint(event) {
    const box = page.canvas.getBoundingClientRect();
    return [Math.floor(event.clientX - box.left), Math.floor(event.clientY - box.top)];
  }

  function pushMove(point) {
    const last = page.queue[page.queue.length - 1];
    if (last && last.kind === EVENT.move) last.fields = point;
    else page.push(EVENT.move, point);
  }

  function listenToMouse(canvas) {
    canvas.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      canvas.focus({ preventScroll: true });
      // A click that closes an open menu goes no further, as on the desktop.
      if (page.closeMenus && page.closeMenus()) return;
      if (event.button !== 0 && event.button !== 2) return;
      canvas.setPointerCapture(event.pointerId);
      const point = clientPoint(event);
      pushMove(point);
      page.push(EVENT.button, [event.button === 0 ? WM.lbuttondown : WM.rbuttondown].concat(point));
    });
    canvas.addEventListener('pointerup', function (event) {
      if (event.button !== 0 && event.button !== 2) return;
      const point = clientPoint(event);
      pushMove(point);
      page.push(EVENT.button, [event.button === 0 ? WM.lbuttonup : WM.rbuttonup].concat(point));
    });
    canvas.addEventListener('pointermove', function (event) { pushMove(clientPoint(event)); });
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
    // One notch of a wheel is WHEEL_DELTA; finer wheels and touchpads add up
    // to notches (100 pixels or 3 lines a notch, as browsers scroll).
    canvas.addEventListener('wheel', function (event) {
      event.preventDefault();
      const perNotch = event.deltaMode === 1 ? 3 : event.deltaMode === 2 ? 1 : 100;
      page.wheelRest += event.deltaY / perNotch;
      const notches = page.wheelRest > 0 ? Math.floor(page.wheelRest) : Math.ceil(page.wheelRest);
      if (notches === 0) return;
      page.wheelRest -= notches;
      // Away from the user scrolls up (negative deltaY) and zooms in.
      page.push(EVENT.wheel, [-notches * WHEEL_DELTA].concat(clientPoint(event)));
    }, { passive: false });
  }

  // The virtual keys the editor reads, by the key's place on the keyboard,
  // so a layout without Latin letters still has them.
  function virtualKey(event) {
    const code = event.code || '';
    let match = /^Key([A-Z])$/.exec(code);
    if (match) return match[1].charCodeAt(0);
    match = /^Digit([0-9])$/.exec(code);
    if (match) return match[1].charCodeAt(0);
    match = /^F([0-9]+)$/.exec(code);
    if (match && +match[1] >= 1 && +match[1] <= 24) return 0x6F + +match[1];
    if (code === 'Escape') return 0x1B;
    if (code === 'ControlLeft') return 0xA2;
    if (code === 'ControlRight') return 0xA3;
    return 0;
  }

  // What typing in a dialog's text field needs stays with the field.
  function editingKey(event) {
    const target = event.target;
    const editable = target && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.isContentEditable);
    return editable && /^Key[ACVXYZ]$/.test(event.code);
  }

  function listenToKeys() {
    window.addEventListener('keydown', function (event) {
      // The browser's own meaning of Ctrl+S, Ctrl+O, Ctrl+P and the others
      // (and of F1) is kept from it while the page has the keyboard.
      if ((event.ctrlKey && !editingKey(event)) || event.code === 'F1') event.preventDefault();
      if (page.modal) {
        if (page.modal.key) page.modal.key(event);
        return;
      }
      if (page.menuKey && page.menuKey(event)) return;
      const key = virtualKey(event);
      if (key) page.push(EVENT.key, [key, 1]);
    });
    // A key let go goes to the editor even while a dialog has the keyboard:
    // Control held for Ctrl+S and let go in the save dialog must not stay
    // down. Letting go of a key runs no shortcut.
    window.addEventListener('keyup', function (event) {
      const key = virtualKey(event);
      if (key) page.push(EVENT.key, [key, 0]);
    });
    window.addEventListener('blur', function () { page.push(EVENT.blur); });
  }

  // ------------------------------------------------------------ files

  // A file the user gave the page, copied into the program's memory under a
  // folder of its own (names may repeat); resolves to its path there.
  page.copyIn = function (file, area) {
    return file.arrayBuffer().then(function (bytes) {
      const folder = '/' + area + '/' + (++page.fileCount);
      FS.mkdirTree(folder);
      const name = file.name.replace(/[\/\\]/g, '_') || 'file';
      const path = folder + '/' + name;
      FS.writeFile(path, new Uint8Array(bytes));
      return path;
    });
  };

  function listenToDrops() {
    window.addEventListener('dragover', function (event) {
      if (event.dataTransfer && Array.from(event.dataTransfer.types).indexOf('Files') >= 0) {
        event.preventDefault();
        event.dataTransfer.dropEffect = page.modal ? 'none' : 'copy';
      }
    });
    window.addEventListener('drop', function (event) {
      event.preventDefault();
      const files = event.dataTransfer ? Array.from(event.dataTransfer.files) : [];
      if (!files.length || page.modal) return;
      Promise.all(files.map(function (file) { return page.copyIn(file, 'dropped'); })).then(function (paths) {
        page.push(EVENT.drop, [], paths.join('\n'));
      });
    });
  }

  page.download = function (path, name) {
    const bytes = FS.readFile(path);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  };

  // ------------------------------------------------------------ start and end

  page.start = function () {
    performance.mark('k2pal-start');  // the program runs: the benchmarks time its start from here
    page.canvas = page.element('k2-canvas');
    page.pixels = null;
    page.context = page.canvas.getContext('2d');
    listenToMouse(page.canvas);
    listenToKeys();
    listenToDrops();
    window.addEventListener('resize', function () {
      page.push(EVENT.viewport, [page.viewportWidth(), page.viewportHeight()]);
      if (page.client.width) sizeCanvas();
    });
    // Leaving with unsaved changes asks, as far as the browser lets a page.
    window.addEventListener('beforeunload', function (event) {
      if (page.unsaved && !page.isEnded) {
        event.preventDefault();
        event.returnValue = '';
      }
    });
    const loading = page.element('k2-loading');
    if (loading) loading.hidden = true;
  };

  page.ended = function (exitCode) {
    page.isEnded = true;
    clearInterval(page.timer);
    page.element('k2-window').hidden = true;
    document.body.classList.remove('covered');
    const notice = page.element('k2-ended');
    notice.hidden = false;
    notice.dataset.exitCode = String(exitCode);
  };

  return page;
})();
