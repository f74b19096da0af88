#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${QUILLMAR_BUILD_DIR:-build}
"$build_dir/qlm" --version
