#!/usr/bin/env bash
# The main job: sets up and builds (scripts/setup.sh), prepares the demo program folder
# (build/demo-home), judges the bundled HF demo contest and writes its results to out/:
# result pages, the common page, statistics, UBN files, workbooks and the document.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${QUILLMAR_BUILD_DIR:-build}
home="$build_dir/demo-home"
bash scripts/prepare-demo.sh "$home"
mkdir -p out
"$build_dir/qlm" judge --home "$home" --contest QLM-HF-DEMO --reports "$home/reports/hf" \
  --out out --json out/judging.json --quiet --summary
echo
echo "Results: $(pwd)/out/results.html (pages in out/html, UBN files in out/UBN,"
echo "workbooks out/*.xlsx, document out/results.docx, judging document out/judging.json)"
