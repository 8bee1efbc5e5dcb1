'use strict';
// Wires the page: reads the controls, asks the C++ for everything shown,
// keeps the inputs in the address, and offers the downloads and Copy.
(() => {
  const $ = (id) => document.getElementById(id);
  const { keys, sourceKeys, read, write } = window.QuembrelAddress;
  const fields = keys.map((key) => $('in-' + key));
  const sourceFields = sourceKeys.map((key) => $('in-' + key));
  // A field showing what the rectifier gives keeps the text typed under it.
  const typed = (field) => (field.dataset.typed !== undefined ? field.dataset.typed : field.value);
  let core = null;
  let model = null;

  function state() {
    return {
      inputs: fields.map(typed),
      series: $('series').value,
      rectifier: $('rectifier').value,
      mains: $('in-mains').value,
      source: sourceFields.map((field) => field.value),
      esr: $('in-esr').value,
      sweepInput: $('sweep-input').value,
      sweepAround: $('sweep-around').checked,
      sweepFrom: $('sweep-from').value,
      sweepTo: $('sweep-to').value,
      logarithmic: $('sweep-log').checked,
    };
  }

  function update() {
    if (!core) return;
    const current = state();
    const answer = core.pageModel(current);
    model = JSON.parse(answer.model);
    model.svg = answer.svg;
    window.QuembrelView.show(model);
    followInAddress(current);
    if (!document.documentElement.dataset.ready) performance.mark('quembrel-first-result');
    document.documentElement.dataset.ready = 'true';
  }

  // The address follows the inputs once the frame that shows them is drawn:
  // replacing it costs about as much as placing the results, and a burst of
  // keystrokes needs only the last one.
  let addressPending = null;
  function followInAddress(current) {
    if (addressPending === null) {
      requestAnimationFrame(() => setTimeout(() => {
        const hash = write(addressPending);
        addressPending = null;
        if (location.hash !== hash) history.replaceState(null, '', hash);
      }, 0));
    }
    addressPending = current;
  }

  // The option of select that text names, in any case ("e12" is E12), or
  // undefined.
  function option(select, text) {
    const wanted = text.trim().toLowerCase();
    return [...select.options].find((o) => o.value.toLowerCase() === wanted);
  }

  // A link's numbers go to their fields as written, where the core names
  // what is wrong with them; what fits no control is named here instead of
  // being dropped without a word.
  function load(hash) {
    const saved = read(hash);
    const problems = saved.unknown.map((key) => `“${key}” is not one of this page's inputs`);
    fields.forEach((field, i) => {
      field.value = saved.inputs[i];
      delete field.dataset.typed;
    });
    for (const [select, text, otherwise] of [[$('series'), saved.series, ''],
      [$('rectifier'), saved.rectifier, 'given']]) {
      const chosen = option(select, text);
      if (!chosen) problems.push(`${select.name}=${text} is none of ${[...select.options].map((o) => o.value).filter(Boolean).join(', ')}`);
      select.value = chosen ? chosen.value : otherwise;
    }
    $('link-status').textContent = problems.length
      ? 'The link was read without what it could not use: ' + problems.join('; ') + '.' : '';
    $('in-mains').value = saved.mains;
    sourceFields.forEach((field, i) => { field.value = saved.source[i]; });
    $('in-esr').value = saved.esr;
  }

  function download(name, type, text) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function say(text) { $('action-status').textContent = text; }

  async function copy() {
    const text = model.copy + model.window + '\n';
    try {
      await navigator.clipboard.writeText(text);
      say('Copied');
    } catch (error) {
      say('The browser refused the clipboard: ' + error.message);
    }
  }

  load(location.hash);
  for (const element of [...fields, ...sourceFields, $('series'), $('rectifier'), $('in-mains'), $('in-esr'),
    $('sweep-input'), $('sweep-log'), $('sweep-from'), $('sweep-to')])
    element.addEventListener('input', update);
  $('sweep-around').addEventListener('input', () => {
    $('sweep-from').readOnly = $('sweep-to').readOnly = $('sweep-around').checked;
    update();
  });
  // Once the user types, what the link lacked is theirs to see in the fields.
  $('inputs').addEventListener('input', () => { $('link-status').textContent = ''; });
  for (const form of [$('inputs'), $('sweep')]) form.addEventListener('submit', (event) => event.preventDefault());
  window.addEventListener('hashchange', () => { load(location.hash); update(); });
  $('copy').addEventListener('click', copy);
  $('download-csv').addEventListener('click', () => download('quembrel-sweep.csv', 'text/csv', core.sweepCsv(state())));
  $('download-parts').addEventListener('click', () => download('quembrel-parts.csv', 'text/csv', core.partsCsv(state())));
  $('download-svg').addEventListener('click', () => download('quembrel-chart.svg', 'image/svg+xml', model.svg));

  // Why the page cannot calculate, in words a reader can act on; the
  // runtime's own message ("Build with -s ASSERTIONS=1") means nothing here.
  function cannotRun(text) {
    $('status').textContent = text;
    $('status').classList.add('failed');
    document.documentElement.dataset.failed = 'true';
  }
  const elsewhere = ' The design is also at hand in quembrel-calc.';
  if (typeof WebAssembly !== 'object') {
    cannotRun('This browser runs no WebAssembly, or it is turned off, so the page cannot calculate.'
      + ' Try a browser from 2022 on, or allow WebAssembly for this page.' + elsewhere);
  } else if (typeof window.QuembrelCore !== 'function') {
    cannotRun('The calculation (quembrel-core.js) did not load: it is missing beside this page'
      + ' or the browser blocked it.' + elsewhere);
  } else {
    window.QuembrelCore().then((module) => {
      core = module;
      $('version').textContent = core.version();
      update();
    }).catch(() => {
      cannotRun('The browser refused to start the calculation (its WebAssembly did not compile).'
        + ' A browser from 2022 on runs it.' + elsewhere);
    });
  }
})();
