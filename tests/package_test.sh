#!/usr/bin/env bash
# Builds the Debian package and checks its control fields and its files.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/karvo_*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
fail() { echo "$*"; exit 1; }
[ "$(field Package)" = karvo ] || fail "Package: $(field Package)"
version=$(sed -n 's/.*duct_version = "\(.*\)";/\1/p' "$build/generated/karvo/version.hpp")
[ -n "$version" ] && [ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the program's $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
field Depends | grep -q 'libc6' || fail "Depends: $(field Depends)"
field Depends | grep -q 'libstdc++6' || fail "Depends: $(field Depends)"
field Description | head -n 1 | grep -qx 'full-screen terminal calculator for sizing round air ducts' || fail "Description: $(field Description)"
field Description | sed -n 2p | grep -q '^ KARVO sizes round sheet-metal air ducts' || fail "long description: $(field Description)"
field Section | grep -q science || fail "Section: $(field Section)"
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/karvo ./usr/share/man/man1/karvo.1 ./usr/include/karvo/duct.hpp ./usr/lib/libkarvo_duct.a \
         ./usr/lib/cmake/karvo/karvoConfig.cmake ./usr/lib/cmake/karvo/karvoTargets.cmake ./usr/lib/pkgconfig/karvo.pc \
         ./usr/share/karvo/schema/karvo-size-1.json ./usr/share/karvo/schema/karvo-design-1.json \
         ./usr/share/karvo/schema/karvo-system-1.json; do
  grep -qx "$f" <<<"$files" || fail "not in the package: $f"
done
echo "package $(basename "$deb") holds $(wc -l <<<"$files") entries"
