#!/usr/bin/env bash
# Starts the desktop program on the bundled HF demo contest: sets up and builds
# (scripts/setup.sh), prepares the demo program folder (build/demo-home) as scripts/demo.sh
# does, then opens quillmar on that folder with the demo contest and its reports.
#   bash scripts/desktop.sh [--tree]    (--tree: the VHF demo, one sub-folder per subgroup)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${QUILLMAR_BUILD_DIR:-build}
if [ ! -x "$build_dir/quillmar" ]; then
  echo "desktop: no $build_dir/quillmar (configure with -DQUILLMAR_BUILD_GUI=ON)" >&2
  exit 3
fi
if [ "${1:-}" = "--tree" ]; then
  home="$build_dir/demo-home-vhf"
  bash scripts/prepare-demo.sh --tree "$home"
  contest=QLM-VHF-DEMO reports="$home/reports/vhf"
else
  home="$build_dir/demo-home"
  bash scripts/prepare-demo.sh "$home"
  contest=QLM-HF-DEMO reports="$home/reports/hf"
fi
exec "$build_dir/quillmar" --home "$home" --contest "$contest" --reports "$reports"
