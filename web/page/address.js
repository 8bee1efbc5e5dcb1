'use strict';
// The inputs in the address: #m=2&fc=100&em1=8&eo=12&q=20&in=2, so that a
// design is a link. The texts are kept as typed; the C++ reads them.
window.QuembrelAddress = (() => {
  const keys = ['m', 'fc', 'em1', 'eo', 'q', 'in'];
  const defaults = { m: '2', fc: '100', em1: '8', eo: '12', q: '20', in: '2' };

  function read(hash) {
    const params = new URLSearchParams(hash.replace(/^#/, ''));
    const inputs = keys.map((key) => (params.has(key) ? params.get(key) : defaults[key]));
    return { inputs, series: params.get('series') || '' };
  }

  function write(inputs, series) {
    const params = new URLSearchParams();
    keys.forEach((key, i) => params.set(key, inputs[i]));
    if (series) params.set('series', series);
    return '#' + params.toString();
  }

  return { keys, read, write };
})();
