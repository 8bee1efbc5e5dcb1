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
      dampingPeak: $('in-damping_peak').value,
      chart: $('chart-kind').value,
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
      [$('rectifier'), saved.rectifier, 'given'], [$('chart-kind'), saved.chart || 'sweep', 'sweep'],
      [$('sweep-input'), saved.against || 'q', 'q']]) {
      const chosen = option(select, text);
      if (!chosen) problems.push(`${select.name}=${text} is none of ${[...select.options].map((o) => o.value).filter(Boolean).join(', ')}`);
      select.value = chosen ? chosen.value : otherwise;
    }
    // A range of its own when the link gives one; the core reads its texts.
    const around = saved.from === undefined && saved.to === undefined;
    $('sweep-around').checked = around;
    $('sweep-from').readOnly = $('sweep-to').readOnly = around;
    if (!around) {
      $('sweep-from').value = saved.from || '';
      $('sweep-to').value = saved.to || '';
    }
    const scale = (saved.scale || 'log').trim().toLowerCase();
    if (!['log', 'linear'].includes(scale)) problems.push(`scale=${saved.scale} is none of log, linear`);
    $('sweep-log').checked = scale !== 'linear';
    $('link-status').textContent = problems.length
      ? 'The link was read without what it could not use: ' + problems.join('; ') + '.' : '';
    $('in-mains').value = saved.mains;
    sourceFields.forEach((field, i) => { field.value = saved.source[i]; });
    $('in-esr').value = saved.esr;
    $('in-damping_peak').value = saved.dampingPeak;
  }

  // A design file into the controls, as read by the core; one it cannot
  // read says why and leaves the page as it was.
  async function openDesign(file) {
    const text = await file.text();
    const opened = core.openDesign(text, state());
    if (opened.error) {
      $('file-status').textContent = `${file.name} was not opened: ${opened.error}.`;
      return;
    }
    fields.forEach((field, i) => {
      field.value = opened.inputs[i];
      delete field.dataset.typed;
    });
    $('series').value = opened.series;
    $('rectifier').value = opened.rectifier;
    $('in-mains').value = opened.mains;
    sourceFields.forEach((field, i) => { field.value = opened.source[i]; });
    $('in-esr').value = opened.esr;
    $('in-damping_peak').value = opened.dampingPeak;
    $('link-status').textContent = '';
    $('file-status').textContent = `Opened ${file.name}.`;
    update();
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
  for (const element of [...fields, ...sourceFields, $('series'), $('rectifier'), $('in-mains'),
    $('in-esr'), $('in-damping_peak'), $('chart-kind'), $('sweep-input'), $('sweep-log'),
    $('sweep-from'), $('sweep-to')])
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
  $('download-csv').addEventListener('click', () => download(model.chart.csv, 'text/csv', core.chartCsv(state())));
  $('save-design').addEventListener('click', () => download('quembrel-design.quembrel', 'application/json', core.designFile(state())));
  $('open-design').addEventListener('click', () => $('open-file').click());
  $('open-file').addEventListener('change', () => {
    const [file] = $('open-file').files;
    $('open-file').value = '';
    if (file) openDesign(file);
  });
  $('download-parts').addEventListener('click', () => download('quembrel-parts.csv', 'text/csv', core.partsCsv(state())));
  $('download-svg').addEventListener('click', () => download('quembrel-chart.svg', 'image/svg+xml', model.svg));

  // Installable and at hand offline, where a browser allows a worker: over
  // http(s), not from file://, which keeps working as it is.
  if (/^https?:$/.test(location.protocol) && 'serviceWorker' in navigator) {
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'quembrel.webmanifest';
    document.head.append(manifest);
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }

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
      // What the fields hold is a design file whether or not it designs.
      $('save-design').disabled = $('open-design').disabled = false;
      update();
    }).catch(() => {
      cannotRun('The browser refused to start the calculation (its WebAssembly did not compile).'
        + ' A browser from 2022 on runs it.' + elsewhere);
    });
  }
})();
