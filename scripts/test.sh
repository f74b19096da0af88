#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs the whole test suite. On CI it then
# builds the engine once more with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own (build-asan) and runs the engine's test executables there.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${CI:-}" = "true" ]; then
  export QUILLMAR_CMAKE_ARGS="-DQUILLMAR_WERROR=ON ${QUILLMAR_CMAKE_ARGS:-}"
fi
bash scripts/setup.sh
build_dir=${QUILLMAR_BUILD_DIR:-build}
# CI also builds the engine and qlm without the desktop program, so that nothing below
# src/gui comes to need Qt Widgets.
if [ "${CI:-}" = "true" ]; then
  cmake -S . -B "$build_dir-nogui" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLMAR_BUILD_GUI=OFF -DQUILLMAR_BUILD_TESTS=OFF -DQUILLMAR_BUILD_BENCH=OFF \
    ${QUILLMAR_CMAKE_ARGS:-}
  cmake --build "$build_dir-nogui" -j2
fi
ctest --test-dir "$build_dir" --output-on-failure -j2 --timeout 600

if [ "${CI:-}" = "true" ] || [ "${QUILLMAR_SANITIZE:-}" = "1" ]; then
  bash scripts/sanitize.sh
fi
