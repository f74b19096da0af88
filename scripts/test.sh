#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs the whole test suite. On CI it then
# builds the engine once more with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own (build-asan) and runs the engine's test executables there. That build
# leaves the desktop program out, so it also shows that nothing below src/gui needs Qt
# Widgets.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${CI:-}" = "true" ]; then
  export QUILLMAR_CMAKE_ARGS="-DQUILLMAR_WERROR=ON ${QUILLMAR_CMAKE_ARGS:-}"
fi
bash scripts/setup.sh
build_dir=${QUILLMAR_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j2 --timeout 600

if [ "${CI:-}" = "true" ] || [ "${QUILLMAR_SANITIZE:-}" = "1" ]; then
  bash scripts/sanitize.sh
fi
