'use strict';
// The inputs in the address: #m=2&fc=100&em1=8&eo=12&q=20&in=2, so that a
// design is a link; then the series, and the rectifier with what it reads
// (the mains, and a real one's windings, diodes and choke) when it is not
// the given fc and Em1, and the choke's resistance and the ESR when given.
// The texts are kept as typed; the C++ reads them.
window.QuembrelAddress = (() => {
  const keys = ['m', 'fc', 'em1', 'eo', 'q', 'in'];
  const defaults = { m: '2', fc: '100', em1: '8', eo: '12', q: '20', in: '2' };
  const sourceKeys = ['winding_resistance', 'leakage_inductance', 'diode_drop', 'diode_resistance',
    'choke_resistance'];
  // The real kinds, whose numbers the link carries.
  const kinds = ['half-wave', 'centre-tap', 'bridge', 'star3', 'bridge6'];

  const known = new Set([...keys, ...sourceKeys, 'series', 'rectifier', 'mains', 'esr']);

  // A '+' is a space in the links this page wrote before (form encoding),
  // but a sign where a number has one: leading, or after an exponent's e
  // ("1e+1" typed by hand is 1e+1, not "1e 1").
  function decode(text) {
    const signed = text.replace(/(^|[0-9.][eE])\+/g, '$1%2B');
    try {
      return decodeURIComponent(signed.replace(/\+/g, ' '));
    } catch (error) {
      return text;  // a stray '%': the text as it stands, for the core to refuse
    }
  }

  // Keys in any case (#M=6&FC=300); the last of a repeated key wins. Keys
  // this page does not know are named in unknown.
  function parse(hash) {
    const params = new Map();
    const unknown = [];
    for (const part of hash.replace(/^#/, '').split('&')) {
      if (!part) continue;
      const at = part.indexOf('=');
      const rawKey = at < 0 ? part : part.slice(0, at);
      const key = decode(rawKey).trim().toLowerCase();
      const value = at < 0 ? '' : decode(part.slice(at + 1));
      if (known.has(key)) params.set(key, value);
      else unknown.push(decode(rawKey));
    }
    return { params, unknown };
  }

  function read(hash) {
    const { params, unknown } = parse(hash);
    const inputs = keys.map((key) => (params.has(key) ? params.get(key) : defaults[key]));
    return {
      inputs,
      series: params.get('series') || '',
      rectifier: params.get('rectifier') || 'given',
      mains: params.has('mains') ? params.get('mains') : '50',
      source: sourceKeys.map((key) => (params.has(key) ? params.get(key) : '0')),
      esr: params.has('esr') ? params.get('esr') : '0',
      unknown,
    };
  }

  // Spaces as '+', as before, so that older links read the same; a '+'
  // itself as %2B.
  const encode = (text) => encodeURIComponent(text).replace(/%20/g, '+');

  function write(state) {
    const params = [];
    const set = (key, value) => params.push(key + '=' + encode(value));
    keys.forEach((key, i) => set(key, state.inputs[i]));
    if (state.series) set('series', state.series);
    if (state.rectifier && state.rectifier !== 'given') {
      set('rectifier', state.rectifier);
      set('mains', state.mains);
      if (kinds.includes(state.rectifier))
        sourceKeys.forEach((key, i) => set(key, state.source[i]));
    }
    // The choke's resistance and the ESR are in every design: in the link
    // when given.
    const choke = state.source[sourceKeys.indexOf('choke_resistance')];
    if (!kinds.includes(state.rectifier) && choke && choke !== '0') set('choke_resistance', choke);
    if (state.esr && state.esr !== '0') set('esr', state.esr);
    return '#' + params.join('&');
  }

  return { keys, sourceKeys, read, write };
})();
