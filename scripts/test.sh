#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${CI:-}" = "true" ]; then
  export QUILLMAR_CMAKE_ARGS="-DQUILLMAR_WERROR=ON ${QUILLMAR_CMAKE_ARGS:-}"
fi
bash scripts/setup.sh
build_dir=${QUILLMAR_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j2 --timeout 600
