#!/usr/bin/env bash
# Installs the Debian packages KARVO needs, when missing.
#   bash tools/deps.sh           everything: the build, the tests, the
#                                benchmarks, the sanitizers and the fuzzers
#   bash tools/deps.sh program   only what building the program needs
#   bash tools/deps.sh web       what building the web page needs
# (The X server, xterm and xdotool are for the test in a stock xterm; gdb
# closes a running program's input in another; a German locale, with its
# decimal comma, shows that the command line's numbers ignore the locale.)
set -euo pipefail
program=(cmake ninja-build g++ libcli11-dev nlohmann-json3-dev)
tests=(libgtest-dev libgmock-dev googletest libbenchmark-dev tmux clang libclang-rt-14-dev pkgconf dpkg-dev
  groff-base xvfb xterm xfonts-base xdotool gdb locales python3-fluids python3-jsonschema fonts-dejavu-core)
web=(emscripten cmake ninja-build)
case "${1:-all}" in
  program) need=("${program[@]}") ;;
  web) need=("${web[@]}") ;;
  all) need=("${program[@]}" "${tests[@]}" "${web[@]}" chromium) ;;
  *) echo "usage: bash tools/deps.sh [program|web|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
if [ "${1:-all}" = all ] && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  $sudo locale-gen >/dev/null
fi
# The browser test's npm packages, at the versions of its lock file.
if [ "${1:-all}" = all ]; then
  if ! command -v npm >/dev/null; then
    sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q nodejs npm
  fi
  web_tests="$(dirname "$0")/../tests/web"
  if [ ! -d "$web_tests/node_modules" ] || [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules" ]; then
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
