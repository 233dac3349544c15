#!/usr/bin/env bash
# Configures and builds the program (build/) and, with "--all", the sanitizer
# and fuzzing configuration too (build-asan/, clang with ASan, UBSan, libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ "${1:-}" = "--all" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ -DLORVENIX_SANITIZE=ON -DLORVENIX_FUZZ=ON -DLORVENIX_BENCH=OFF >/dev/null
  cmake --build build-asan
fi
