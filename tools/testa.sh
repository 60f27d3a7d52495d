#!/usr/bin/env bash
# The test command: installs what is needed, builds the program, builds it again with AddressSanitizer
# and UndefinedBehaviorSanitizer, builds the fuzzers, and runs every test of all three through one CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD

tools/instala-dependencias.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUNVEX_SANITIZE=ON -DRUNVEX_TEST_SUFFIX=_asan >/dev/null
cmake --build build-asan
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNVEX_FUZZ=ON \
  -DRUNVEX_TEST_SUFFIX=_fuzz >/dev/null
cmake --build build-fuzz

mkdir -p build-todos
printf 'subdirs("%s/build" "%s/build-asan" "%s/build-fuzz")\n' "$raiz" "$raiz" "$raiz" >build-todos/CTestTestfile.cmake
export QT_QPA_PLATFORM=offscreen
exec ctest --test-dir build-todos --output-on-failure -j2 --timeout 600
