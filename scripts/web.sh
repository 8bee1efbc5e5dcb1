#!/usr/bin/env bash
# The page: calc/ and design/ in WebAssembly, built into build/web.
#
#   web.sh          build, then serve build/web on 127.0.0.1 until Ctrl+C
#   web.sh build    build only
#   web.sh test     build, then run the page's tests (node and chromium)
#
#   QUEMBREL_WEB_PORT=N   the port to serve on (default 8023; 0 picks a free one)
# Installs what is missing first (needs root or sudo then).
set -euo pipefail
cd "$(dirname "$0")/.."

command=${1:-serve}
case $command in
  build | serve) bash scripts/setup-debian.sh web ;;
  test) bash scripts/setup-debian.sh web webtests ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac

# Debian's emscripten runs its optimizer with node, which finds acorn here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web >/dev/null
cmake --build --preset web -j2

# Debian's python3, which has the Debian modules the tests use.
python=/usr/bin/python3

case $command in
  build) ;;
  serve) exec "$python" web/serve.py build/web --port "${QUEMBREL_WEB_PORT:-8023}" ;;
  test)
    native=build/default/tools/calc_cli/quembrel-calc
    if [[ ! -x $native ]]; then
      cmake --preset default >/dev/null
      cmake --build --preset default --target quembrel-calc -j2
    fi
    exec "$python" tests/web/run_web_tests.py --site build/web --native "$native"
    ;;
esac
