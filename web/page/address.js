'use strict';
// The inputs in the address: #m=2&fc=100&em1=8&eo=12&q=20&in=2, so that a
// design is a link; then the series, and the rectifier with what it reads
// (the mains, and a real one's windings, diodes and choke) when it is not
// the given fc and Em1. The texts are kept as typed; the C++ reads them.
window.QuembrelAddress = (() => {
  const keys = ['m', 'fc', 'em1', 'eo', 'q', 'in'];
  const defaults = { m: '2', fc: '100', em1: '8', eo: '12', q: '20', in: '2' };
  const sourceKeys = ['winding_resistance', 'leakage_inductance', 'diode_drop', 'diode_resistance',
    'choke_resistance'];
  // The real kinds, whose numbers the link carries.
  const kinds = ['half-wave', 'centre-tap', 'bridge', 'star3', 'bridge6'];

  function read(hash) {
    const params = new URLSearchParams(hash.replace(/^#/, ''));
    const inputs = keys.map((key) => (params.has(key) ? params.get(key) : defaults[key]));
    return {
      inputs,
      series: params.get('series') || '',
      rectifier: params.get('rectifier') || 'given',
      mains: params.has('mains') ? params.get('mains') : '50',
      source: sourceKeys.map((key) => (params.has(key) ? params.get(key) : '0')),
    };
  }

  function write(state) {
    const params = new URLSearchParams();
    keys.forEach((key, i) => params.set(key, state.inputs[i]));
    if (state.series) params.set('series', state.series);
    if (state.rectifier && state.rectifier !== 'given') {
      params.set('rectifier', state.rectifier);
      params.set('mains', state.mains);
      if (kinds.includes(state.rectifier))
        sourceKeys.forEach((key, i) => params.set(key, state.source[i]));
    }
    return '#' + params.toString();
  }

  return { keys, sourceKeys, read, write };
})();
