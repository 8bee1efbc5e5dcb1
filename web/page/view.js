'use strict';
// Places what the C++ returned: texts into their elements, the chart's SVG
// into its figure. Nothing here computes a figure. A keystroke changes a few
// texts and moves the chart's lines, so only what differs is written: every
// element written anew is styled and laid out again before the next frame.
window.QuembrelView = (() => {
  const $ = (id) => document.getElementById(id);
  const shownTerms = new Map();

  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  function figureTerm(cell) {
    const dt = document.createElement('dt');
    dt.textContent = cell.key;
    if (cell.label) {
      const label = document.createElement('span');
      label.className = 'label';
      label.textContent = ' ' + cell.label;
      dt.append(label);
    }
    return dt;
  }

  // The figures as dt/dd pairs. While the figures shown stay the same ones
  // (a keystroke changes their values), only the values are written.
  function figures(list, cells) {
    const terms = JSON.stringify(cells.map((cell) => [cell.key, cell.label]));
    if (shownTerms.get(list) === terms) {
      list.querySelectorAll('dd').forEach((dd, i) => setText(dd, cells[i].text));
      return;
    }
    shownTerms.set(list, terms);
    list.replaceChildren();
    for (const cell of cells) {
      const dd = document.createElement('dd');
      dd.textContent = cell.text;
      list.append(figureTerm(cell), dd);
    }
  }

  // Makes live's children those of fresh, node by node: an element of the
  // same name keeps its place and takes fresh's attributes and children; any
  // other node is replaced, extra ones removed and missing ones moved over.
  // A keystroke moves the chart's lines and changes a few ticks, so most
  // elements are kept.
  function morphChildren(live, fresh) {
    let a = live.firstChild;
    let b = fresh.firstChild;
    while (b) {
      const next = b.nextSibling;
      if (!a) {
        live.append(b);
      } else if (a.nodeName !== b.nodeName) {
        const after = a.nextSibling;
        live.replaceChild(b, a);
        a = after;
      } else {
        if (b.nodeType === Node.ELEMENT_NODE) {
          for (const { name } of [...a.attributes]) if (!b.hasAttribute(name)) a.removeAttribute(name);
          for (const { name, value } of b.attributes) if (a.getAttribute(name) !== value) a.setAttribute(name, value);
          morphChildren(a, b);
        } else if (a.nodeValue !== b.nodeValue) {
          a.nodeValue = b.nodeValue;
        }
        a = a.nextSibling;
      }
      b = next;
    }
    while (a) {
      const after = a.nextSibling;
      a.remove();
      a = after;
    }
  }

  const parsed = document.createElement('template');
  let shownSvg = null;

  function chart(svg) {
    if (svg === shownSvg) return;
    shownSvg = svg;
    const figure = $('chart');
    parsed.innerHTML = svg;
    morphChildren(figure, parsed.content);
    parsed.innerHTML = '';
  }

  function mark(input, error, id) {
    const invalid = error ? 'true' : 'false';
    if (input.getAttribute('aria-invalid') !== invalid) input.setAttribute('aria-invalid', invalid);
    setText($(id), error);
  }

  // What the rectifier gives is shown in its field, read-only; the text
  // typed there waits in dataset.typed and comes back when it is the user's.
  function derive(input, shown) {
    if (shown !== undefined) {
      if (input.dataset.typed === undefined) input.dataset.typed = input.value;
      if (input.value !== shown) input.value = shown;
      input.readOnly = true;
    } else if (input.dataset.typed !== undefined) {
      input.value = input.dataset.typed;
      delete input.dataset.typed;
      input.readOnly = false;
    }
  }

  // A row per part and rating; the part named on its first row only.
  let shownParts = '';
  function partsList(rows, values) {
    const text = JSON.stringify(rows);
    $('parts-list-title').hidden = rows.length === 0;
    $('parts-list').hidden = rows.length === 0;
    setText($('parts-list-values'), rows.length ? 'Values: ' + values : '');
    if (text === shownParts) return;
    shownParts = text;
    $('parts-list').tBodies[0].replaceChildren(...rows.map((row, i) => {
      const tr = document.createElement('tr');
      const part = document.createElement('th');
      part.scope = 'row';
      part.textContent = i === 0 || rows[i - 1].part !== row.part ? row.part : '';
      const rating = document.createElement('td');
      rating.textContent = row.key + ': ' + row.rating;
      const value = document.createElement('td');
      value.textContent = row.text;
      tr.append(part, rating, value);
      return tr;
    }));
  }

  // Each printed stand-in shows its control's value as text: a form's box
  // prints empty or clipped.
  function printed() {
    for (const output of document.querySelectorAll('output.printed')) {
      const control = $(output.htmlFor.value);
      setText(output, control.tagName === 'SELECT' ? control.selectedOptions[0]?.text || '' : control.value);
    }
  }

  // Whether a design is on show, to be kept while a field is retyped.
  let designShown = false;

  function stale(on) {
    for (const id of ['design', 'chart-section']) {
      const section = $(id);
      section.classList.toggle('stale', on);
      if (on) section.setAttribute('aria-busy', 'true');
      else section.removeAttribute('aria-busy');
    }
  }

  function show(model) {
    model.fields.forEach((field) => {
      const key = field.key.toLowerCase();
      const input = $('in-' + key);
      derive(input, field.shown);
      mark(input, field.error, 'err-' + key);
    });
    $('in-mains').disabled = !model.mains.read;
    mark($('in-mains'), model.mains.error, 'err-mains');
    model.sourceFields.forEach((field) => {
      const input = $('in-' + field.key);
      input.disabled = !field.read;
      mark(input, field.error, 'err-' + field.key);
    });
    mark($('in-esr'), model.esr.error, 'err-esr');
    printed();
    // An empty or half-typed field: the last design stays, greyed, until the
    // field reads as a number again.
    if (model.retyping && designShown) {
      stale(true);
      setText($('status'), 'Showing the last design until the field is a number: ' + model.reason);
      for (const id of ['copy', 'download-csv', 'download-svg', 'download-parts']) $(id).disabled = true;
      return;
    }
    stale(false);
    designShown = model.results.length > 0;
    setText($('status'), model.reason ? 'No design: ' + model.reason : '');
    setText($('summary'), designShown
      ? model.results.map((cell) => cell.key + ' ' + cell.text).join(', ')
      : $('status').textContent);
    figures($('results'), model.results);
    figures($('parts'), model.parts);
    $('parts-title').hidden = model.parts.length === 0;
    figures($('ratings'), model.ratings);
    $('ratings-title').hidden = model.ratings.length === 0;
    figures($('source'), model.source);
    $('source-title').hidden = model.source.length === 0;
    partsList(model.partsList, model.partsValues);
    const warnings = $('warnings');
    const shownWarnings = [...warnings.children].map((item) => item.textContent);
    if (JSON.stringify(shownWarnings) !== JSON.stringify(model.warnings)) {
      warnings.replaceChildren(...model.warnings.map((text) => {
        const item = document.createElement('li');
        item.textContent = text;
        return item;
      }));
    }
    setText($('window'), model.window);
    if (model.sweep.from !== undefined && $('sweep-around').checked) {
      if ($('sweep-from').value !== model.sweep.from) $('sweep-from').value = model.sweep.from;
      if ($('sweep-to').value !== model.sweep.to) $('sweep-to').value = model.sweep.to;
    }
    setText($('sweep-error'), model.sweep.error || '');
    chart(model.svg);
    for (const id of ['copy', 'download-csv', 'download-svg']) $(id).disabled = !model.svg && id !== 'copy';
    $('download-parts').disabled = model.partsList.length === 0;
    $('copy').disabled = !model.copy;
  }

  return { show };
})();
