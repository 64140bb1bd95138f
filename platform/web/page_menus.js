// The menu bar, its menus and the entry popup as HTML, mirroring the core's
// menu model: labels with their mnemonics, grayed and checked items,
// submenus, and the owner-drawn gap that puts the Entry item on the right.
(function (page) {
  'use strict';
  const MF = { grayed: 0x1, disabled: 0x2, checked: 0x8, popup: 0x10, ownerDraw: 0x100, separator: 0x800 };
  const bar = { items: [], open: -1, buttons: [] };
  let openMenus = [];   // the open menu elements, outermost first
  let popupAnswer = null;

  function enabled(item) { return (item.flags & (MF.grayed | MF.disabled)) === 0; }

  // "&Open" shows "Open" with O underlined; "&&" is one ampersand.
  function label(text) {
    const span = document.createElement('span');
    let mnemonic = '';
    for (let i = 0; i < text.length; ++i) {
      if (text[i] === '&' && i + 1 < text.length) {
        ++i;
        if (text[i] !== '&') {
          const letter = document.createElement('u');
          letter.textContent = text[i];
          span.appendChild(letter);
          if (!mnemonic) mnemonic = text[i].toLowerCase();
          continue;
        }
      }
      span.appendChild(document.createTextNode(text[i]));
    }
    span.dataset.mnemonic = mnemonic;
    return span;
  }

  function mnemonicOf(item) {
    const found = /&([^&])/.exec(item.text.replace(/&&/g, ''));
    return found ? found[1].toLowerCase() : '';
  }

  function closeFrom(depth) {
    while (openMenus.length > depth) openMenus.pop().remove();
  }

  // A dropdown or popup at page position (x, y); choosing an item calls
  // `choose` with its command.
  function showMenu(items, x, y, depth, choose) {
    closeFrom(depth);
    const menu = document.createElement('div');
    menu.className = 'k2-menu';
    menu.setAttribute('role', 'menu');
    items.forEach(function (item, index) {
      if (item.flags & MF.separator) {
        menu.appendChild(document.createElement('hr'));
        return;
      }
      const row = document.createElement('div');
      row.className = 'k2-item';
      row.setAttribute('role', 'menuitem');
      row.dataset.index = String(index);
      if (!enabled(item)) row.classList.add('grayed');
      if (item.flags & MF.checked) row.classList.add('checked');
      const check = document.createElement('span');
      check.className = 'k2-check';
      check.textContent = (item.flags & MF.checked) ? '\u2713' : '';
      row.appendChild(check);
      row.appendChild(label(item.text));
      if (item.flags & MF.popup) {
        row.classList.add('submenu');
        const arrow = document.createElement('span');
        arrow.className = 'k2-arrow';
        arrow.textContent = '\u25B8';
        row.appendChild(arrow);
      }
      row.addEventListener('pointerenter', function () { highlight(menu, row); if (item.flags & MF.popup) openSub(); });
      row.addEventListener('click', function (event) {
        event.stopPropagation();
        if (!enabled(item)) return;
        if (item.flags & MF.popup) openSub();
        else choose(item.id);
      });
      function openSub() {
        if (!enabled(item) || !item.items) return;
        const box = row.getBoundingClientRect();
        showMenu(item.items, box.right + window.scrollX - 2, box.top + window.scrollY - 3, depth + 1, choose);
      }
      row.openSub = openSub;
      row.choose = function () { if (enabled(item)) { if (item.flags & MF.popup) openSub(); else choose(item.id); } };
      menu.appendChild(row);
    });
    menu.addEventListener('pointerdown', function (event) { event.stopPropagation(); });
    menu.style.left = x + 'px';
    menu.style.top = y + 'px';
    document.body.appendChild(menu);
    // Kept inside the page.
    const box = menu.getBoundingClientRect();
    if (box.right > page.viewportWidth()) menu.style.left = Math.max(0, x - (box.right - page.viewportWidth())) + 'px';
    if (box.bottom > page.viewportHeight()) menu.style.top = Math.max(0, y - (box.bottom - page.viewportHeight())) + 'px';
    openMenus.push(menu);
    return menu;
  }

  function highlight(menu, row) {
    for (const other of menu.querySelectorAll('.k2-item.active')) other.classList.remove('active');
    if (row) row.classList.add('active');
  }

  function chooseCommand(id) {
    page.closeMenus();
    page.push(page.EVENT.command, [id]);
  }

  function openBarMenu(index) {
    const item = bar.items[index];
    if (!item || !(item.flags & MF.popup) || !enabled(item)) return;
    bar.open = index;
    bar.buttons.forEach(function (button, i) { if (button) button.classList.toggle('open', i === index); });
    const box = bar.buttons[index].getBoundingClientRect();
    showMenu(item.items || [], box.left + window.scrollX, box.bottom + window.scrollY, 0, chooseCommand);
  }

  page.closeMenus = function () {
    const wasOpen = openMenus.length > 0;
    closeFrom(0);
    bar.open = -1;
    bar.buttons.forEach(function (button) { if (button) button.classList.remove('open'); });
    return wasOpen;
  };

  page.setMenuBar = function (items) {
    const element = page.element('k2-menubar');
    const reopen = bar.open;
    page.closeMenus();
    element.textContent = '';
    bar.items = items;
    bar.buttons = items.map(function (item, index) {
      if (item.flags & MF.ownerDraw) {
        const gap = document.createElement('span');
        gap.className = 'k2-gap';
        gap.style.width = item.width + 'px';
        element.appendChild(gap);
        return null;
      }
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'k2-bar-item';
      button.tabIndex = -1;
      button.disabled = !enabled(item);
      button.appendChild(label(item.text));
      button.addEventListener('pointerdown', function (event) {
        event.stopPropagation();
        event.preventDefault();
        if (item.flags & MF.popup) {
          if (bar.open === index) page.closeMenus();
          else openBarMenu(index);
        }
      });
      button.addEventListener('pointerenter', function () {
        if (bar.open >= 0 && bar.open !== index && (item.flags & MF.popup)) openBarMenu(index);
      });
      button.addEventListener('click', function () {
        if (!(item.flags & MF.popup)) chooseCommand(item.id);
      });
      element.appendChild(button);
      return button;
    });
    if (reopen >= 0 && !popupAnswer) openBarMenu(reopen);
  };

  // The entry popup: a modal of its own, answered with the chosen command
  // or 0.
  page.openPopup = function (items, clientX, clientY) {
    page.closeMenus();
    const box = page.canvas.getBoundingClientRect();
    popupAnswer = function (id) {
      popupAnswer = null;
      page.modal = null;
      page.closeMenus();
      document.removeEventListener('pointerdown', dismiss, true);
      page.push(page.EVENT.answer, [id]);
    };
    function dismiss(event) {
      if (!event.target.closest || !event.target.closest('.k2-menu')) popupAnswer(0);
    }
    showMenu(items, box.left + window.scrollX + clientX, box.top + window.scrollY + clientY, 0,
             function (id) { popupAnswer(id); });
    page.modal = { key: function (event) { menuKeys(event, function () { popupAnswer(0); }); } };
    setTimeout(function () { document.addEventListener('pointerdown', dismiss, true); }, 0);
  };

  // Arrows, Enter, Escape and mnemonics in the open menus.
  function menuKeys(event, dismiss) {
    const menu = openMenus[openMenus.length - 1];
    if (!menu) return false;
    const rows = Array.from(menu.querySelectorAll('.k2-item:not(.grayed)'));
    const active = menu.querySelector('.k2-item.active');
    const at = rows.indexOf(active);
    const key = event.key;
    if (key === 'Escape') {
      if (openMenus.length > 1) closeFrom(openMenus.length - 1);
      else dismiss();
    } else if (key === 'ArrowDown' || key === 'ArrowUp') {
      const step = key === 'ArrowDown' ? 1 : -1;
      highlight(menu, rows[(at + step + rows.length) % rows.length]);
    } else if (key === 'ArrowRight' && active && active.classList.contains('submenu')) {
      active.openSub();
    } else if (key === 'ArrowLeft' && openMenus.length > 1) {
      closeFrom(openMenus.length - 1);
    } else if ((key === 'ArrowLeft' || key === 'ArrowRight') && bar.open >= 0) {
      const step = key === 'ArrowRight' ? 1 : -1;
      for (let i = 1; i <= bar.items.length; ++i) {
        const next = (bar.open + step * i + bar.items.length * 2) % bar.items.length;
        const item = bar.items[next];
        if ((item.flags & MF.popup) && enabled(item)) { openBarMenu(next); break; }
      }
    } else if (key === 'Enter') {
      if (active) active.choose();
    } else if (key.length === 1 && !event.ctrlKey && !event.metaKey) {
      const row = rows.find(function (r) { return r.querySelector('[data-mnemonic]').dataset.mnemonic === key.toLowerCase(); });
      if (row) row.choose();
    } else {
      return false;
    }
    event.preventDefault();
    return true;
  }

  // Alt and a menu's mnemonic opens it; in an open menu the keys move
  // through it. Other keys go on to the editor.
  page.menuKey = function (event) {
    if (event.altKey && !event.ctrlKey && event.key.length === 1) {
      const letter = event.key.toLowerCase();
      const index = bar.items.findIndex(function (item) {
        return (item.flags & MF.popup) && enabled(item) && mnemonicOf(item) === letter;
      });
      if (index >= 0) {
        event.preventDefault();
        openBarMenu(index);
        highlight(openMenus[0], openMenus[0].querySelector('.k2-item:not(.grayed)'));
        return true;
      }
    }
    if (openMenus.length && !event.ctrlKey) return menuKeys(event, page.closeMenus);
    return false;
  };

  document.addEventListener('pointerdown', function () { if (!popupAnswer) page.closeMenus(); });
})(Module.k2pal);
