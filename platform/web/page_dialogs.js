// Message boxes, the colour chooser and the file dialogs as HTML dialogs,
// with the desktop program's captions, texts, buttons and default answers.
// Each answers once, with an Answer event, however it closes.
(function (page) {
  'use strict';
  const ID = { ok: 1, cancel: 2, yes: 6, no: 7 };

  // A modal dialog: caption, body, buttons. `closed` is what Escape answers.
  function openDialog(caption, kind) {
    const dialog = document.createElement('dialog');
    dialog.className = 'k2-dialog k2-' + kind;
    const title = document.createElement('div');
    title.className = 'k2-title';
    title.textContent = caption;
    const body = document.createElement('div');
    body.className = 'k2-body';
    const buttons = document.createElement('div');
    buttons.className = 'k2-buttons';
    dialog.append(title, body, buttons);
    document.body.appendChild(dialog);
    page.closeMenus();
    let answered = false;
    const handle = {
      dialog: dialog, body: body, buttons: buttons, closed: null,
      answer: function (fields, text) {
        if (answered) return;
        answered = true;
        page.modal = null;
        dialog.close();
        dialog.remove();
        page.canvas.focus({ preventScroll: true });
        page.push(page.EVENT.answer, fields, text);
      },
      button: function (text, onClick, isDefault) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = text;
        button.addEventListener('click', onClick);
        if (isDefault) button.classList.add('default');
        buttons.appendChild(button);
        return button;
      },
      show: function (focus) {
        page.modal = { key: function (event) { if (event.key === 'Enter' && handle.enter) handle.enter(event); } };
        dialog.showModal();
        if (focus) focus.focus();
      },
    };
    dialog.addEventListener('cancel', function (event) {
      event.preventDefault();
      if (handle.closed) handle.closed();
    });
    return handle;
  }

  // ------------------------------------------------------------ message box

  const ICONS = { 0x10: ['error', '\u2716'], 0x20: ['question', '?'], 0x30: ['warning', '!'], 0x40: ['information', 'i'] };

  page.messageBox = function (caption, text, type) {
    const choices = {
      1: [['OK', ID.ok], ['Cancel', ID.cancel]],
      3: [['Yes', ID.yes], ['No', ID.no], ['Cancel', ID.cancel]],
      4: [['Yes', ID.yes], ['No', ID.no]],
    }[type & 0xF] || [['OK', ID.ok]];
    // Closed without a button: Cancel where there is one, otherwise its "no".
    const ids = choices.map(function (c) { return c[1]; });
    const closedWith = ids.indexOf(ID.cancel) >= 0 ? ID.cancel : ids.indexOf(ID.no) >= 0 ? ID.no : ID.ok;
    const box = openDialog(caption, 'message');
    const icon = ICONS[type & 0xF0];
    if (icon) {
      const mark = document.createElement('span');
      mark.className = 'k2-icon k2-icon-' + icon[0];
      mark.textContent = icon[1];
      box.body.appendChild(mark);
    }
    const message = document.createElement('p');
    message.className = 'k2-text';
    message.textContent = text.replace(/\r\n/g, '\n');
    box.body.appendChild(message);
    let first = null;
    choices.forEach(function (choice, index) {
      const button = box.button(choice[0], function () { box.answer([choice[1]]); }, index === 0);
      if (index === 0) first = button;
    });
    box.closed = function () { box.answer([closedWith]); };
    box.show(first);
  };

  // ------------------------------------------------------------ colour chooser

  function hex(value) { return ('0' + value.toString(16)).slice(-2); }
  function colorRef(r, g, b) { return r | (g << 8) | (b << 16); }
  function channels(ref) { return [ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF]; }

  // The 16 custom colours: a click on one takes it (`take`), the button keeps
  // the current colour (`current`) in the next place.
  function customColors(custom, take, current) {
    const row = document.createElement('div');
    row.className = 'k2-custom';
    let next = 0;
    const buttons = custom.map(function (ref, index) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'k2-custom-color';
      button.title = 'Custom color ' + (index + 1);
      button.paint = function () {
        const c = channels(custom[index]);
        button.style.background = '#' + hex(c[0]) + hex(c[1]) + hex(c[2]);
      };
      button.paint();
      button.addEventListener('click', function () { take(custom[index]); });
      row.appendChild(button);
      return button;
    });
    const add = document.createElement('button');
    add.type = 'button';
    add.textContent = 'Add to Custom Colors';
    add.addEventListener('click', function () {
      custom[next] = current();
      buttons[next].paint();
      next = (next + 1) % custom.length;
    });
    return { row: row, add: add };
  }

  page.colorDialog = function (start, custom) {
    const box = openDialog('Select Color', 'color');
    let rgb = channels(start);
    const form = document.createElement('div');
    form.className = 'k2-color-form';
    const swatch = document.createElement('div');
    swatch.className = 'k2-color-swatch';
    const picker = document.createElement('input');
    picker.type = 'color';
    picker.setAttribute('aria-label', 'Color');
    const fields = ['Red', 'Green', 'Blue'].map(function (name, channel) {
      const input = document.createElement('input');
      input.type = 'number';
      input.min = '0';
      input.max = '255';
      input.name = name.toLowerCase();
      input.addEventListener('input', function () {
        const value = Math.max(0, Math.min(255, parseInt(input.value, 10) || 0));
        rgb[channel] = value;
        show(input);
      });
      const row = document.createElement('label');
      row.append(name + ':', input);
      return { row: row, input: input };
    });
    const html = document.createElement('input');
    html.type = 'text';
    html.name = 'html';
    html.maxLength = 7;
    html.addEventListener('input', function () {
      const found = /^#?([0-9a-f]{6})$/i.exec(html.value.trim());
      if (!found) return;
      const value = parseInt(found[1], 16);
      rgb = [(value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF];
      show(html);
    });
    const htmlRow = document.createElement('label');
    htmlRow.append('HTML:', html);
    picker.addEventListener('input', function () {
      const value = parseInt(picker.value.slice(1), 16);
      rgb = [(value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF];
      show(picker);
    });
    function show(except) {
      const text = '#' + hex(rgb[0]) + hex(rgb[1]) + hex(rgb[2]);
      swatch.style.background = text;
      if (except !== picker) picker.value = text;
      if (except !== html) html.value = text;
      fields.forEach(function (field, channel) { if (except !== field.input) field.input.value = String(rgb[channel]); });
    }
    const customs = customColors(custom, function (ref) { rgb = channels(ref); show(null); },
                                 function () { return colorRef(rgb[0], rgb[1], rgb[2]); });
    const customLabel = document.createElement('div');
    customLabel.textContent = 'Custom colors';
    form.append(swatch, picker, fields[0].row, fields[1].row, fields[2].row, htmlRow, customLabel, customs.row, customs.add);
    box.body.appendChild(form);
    show(null);
    const finish = function (ok) {
      box.answer([ok ? 1 : 0, colorRef(rgb[0], rgb[1], rgb[2])], custom.join(','));
    };
    const ok = box.button('OK', function () { finish(true); }, true);
    box.button('Cancel', function () { finish(false); });
    box.closed = function () { finish(false); };
    box.enter = function (event) { event.preventDefault(); finish(true); };
    box.show(ok);
  };

  // ------------------------------------------------------------ file dialogs

  function acceptOf(filter) {
    if (!filter) return '';
    const kinds = filter.patterns.map(function (p) { return /^\*(\.[^*?;]+)$/.exec(p); });
    return kinds.every(Boolean) ? kinds.map(function (k) { return k[1]; }).join(',') : '';
  }

  function filterSelect(filters, filterIndex) {
    const select = document.createElement('select');
    select.name = 'type';
    filters.forEach(function (filter, index) {
      const option = document.createElement('option');
      option.value = String(index + 1);
      option.textContent = filter.label;
      select.appendChild(option);
    });
    const chosen = filterIndex >= 1 && filterIndex <= filters.length ? filterIndex : 1;
    if (filters.length) select.value = String(chosen);
    return select;
  }

  function row(text, control) {
    const element = document.createElement('label');
    element.className = 'k2-row';
    element.append(text, control);
    return element;
  }

  page.fileDialog = function (save, title, filters, filterIndex, initialName) {
    const box = openDialog(title, save ? 'save' : 'open');
    const select = filterSelect(filters, filterIndex);
    const typeIndex = function () { return filters.length ? parseInt(select.value, 10) : 0; };
    box.closed = function () { box.answer([0]); };
    if (save) {
      const name = document.createElement('input');
      name.type = 'text';
      name.name = 'file';
      name.value = initialName;
      name.spellcheck = false;
      box.body.append(row('File name:', name), row('Save as type:', select));
      // Only a name a file can have: not empty, not a folder's.
      const usable = function () { const n = name.value.trim(); return n !== '' && n !== '.' && n !== '..' && !/[\/\\]$/.test(n); };
      const accept = function () { if (usable()) box.answer([1, typeIndex()], name.value.trim()); };
      const ok = box.button('Save', accept, true);
      name.addEventListener('input', function () { ok.disabled = !usable(); });
      ok.disabled = !usable();
      box.button('Cancel', box.closed);
      box.enter = function (event) { event.preventDefault(); accept(); };
      box.show(name);
      name.select();
      return;
    }
    const file = document.createElement('input');
    file.type = 'file';
    file.name = 'file';
    const accept = function () { file.accept = acceptOf(filters[typeIndex() - 1]); };
    accept();
    select.addEventListener('change', accept);
    box.body.append(row('File name:', file), row('Files of type:', select));
    const open = function () {
      if (!file.files.length) return;
      const index = typeIndex();
      page.copyIn(file.files[0], 'picked').then(function (path) { box.answer([1, index], path); },
                                                 function () { box.answer([0]); });
    };
    const ok = box.button('Open', open, true);
    ok.disabled = true;
    file.addEventListener('change', function () { ok.disabled = !file.files.length; });
    box.button('Cancel', box.closed);
    box.enter = function (event) { if (!ok.disabled) { event.preventDefault(); open(); } };
    box.show(file);
  };
})(Module.k2pal);
