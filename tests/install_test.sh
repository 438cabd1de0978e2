#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs a small
# consumer against it, once through find_package and once through pkg-config.
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/karvo share/man/man1/karvo.1 include/karvo/duct.hpp lib/libkarvo_duct.a \
         lib/cmake/karvo/karvoConfig.cmake lib/pkgconfig/karvo.pc share/karvo/schema/karvo-size-1.json \
         share/karvo/schema/karvo-design-1.json share/karvo/schema/karvo-system-1.json; do
  [ -e "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
cmake -S "$source/tests/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
out=$("$work/consumer/size_duct")
[ "$out" = "13.906452872" ] || { echo "find_package consumer printed '$out'"; exit 1; }
PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" c++ -std=c++20 "$source/tests/consumer/size_duct.cpp" \
  $(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs karvo) -o "$work/size_duct_pc"
out=$("$work/size_duct_pc")
[ "$out" = "13.906452872" ] || { echo "pkg-config consumer printed '$out'"; exit 1; }
echo "installed, found and used: $out"
