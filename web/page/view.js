'use strict';
// Places what the C++ returned: texts into their elements, the chart's SVG
// into its figure. Nothing here computes a figure.
window.QuembrelView = (() => {
  const $ = (id) => document.getElementById(id);

  function figures(list, cells) {
    list.replaceChildren();
    for (const cell of cells) {
      const dt = document.createElement('dt');
      dt.textContent = cell.key;
      if (cell.label) {
        const label = document.createElement('span');
        label.className = 'label';
        label.textContent = ' ' + cell.label;
        dt.append(label);
      }
      const dd = document.createElement('dd');
      dd.textContent = cell.text;
      list.append(dt, dd);
    }
  }

  function show(model) {
    model.fields.forEach((field) => {
      const input = $('in-' + field.key.toLowerCase());
      input.setAttribute('aria-invalid', field.error ? 'true' : 'false');
      $('err-' + field.key.toLowerCase()).textContent = field.error;
    });
    $('status').textContent = model.reason ? 'No design: ' + model.reason : '';
    figures($('results'), model.results);
    figures($('parts'), model.parts);
    $('parts-title').hidden = model.parts.length === 0;
    figures($('ratings'), model.ratings);
    $('ratings-title').hidden = model.ratings.length === 0;
    const warnings = $('warnings');
    warnings.replaceChildren(...model.warnings.map((text) => {
      const item = document.createElement('li');
      item.textContent = text;
      return item;
    }));
    $('window').textContent = model.window;
    if (model.sweep.from !== undefined && $('sweep-around').checked) {
      $('sweep-from').value = model.sweep.from;
      $('sweep-to').value = model.sweep.to;
    }
    $('sweep-error').textContent = model.sweep.error || '';
    $('chart').innerHTML = model.svg;
    for (const id of ['copy', 'download-csv', 'download-svg']) $(id).disabled = !model.svg && id !== 'copy';
    $('copy').disabled = !model.copy;
  }

  return { show };
})();
