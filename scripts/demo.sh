#!/usr/bin/env bash
# The main job: sets up and builds (scripts/setup.sh), prepares the demo program folder
# (build/demo-home), judges the bundled HF demo contest and writes its results to out/:
# result pages, the common page, statistics, UBN files, workbooks, the document and diplomas.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${QUILLMAR_BUILD_DIR:-build}
home="$build_dir/demo-home"
bash scripts/prepare-demo.sh "$home"
mkdir -p out
"$build_dir/qlm" judge --home "$home" --contest QLM-HF-DEMO --reports "$home/reports/hf" \
  --out out --json out/judging.json --quiet --summary
# Diplomas of every participant: the example project over a plain blank qlm draws itself.
rm -rf out/diplomas
cp examples/diplomas/QLM-HF-DEMO.QLMDiploma "$home/"
"$build_dir/qlm" diploma-blank --title "ДИПЛОМ" "$home/QLM-HF-DEMO.QLMDiploma.BMP"
"$build_dir/qlm" diplomas --home "$home" --contest QLM-HF-DEMO --reports "$home/reports/hf" \
  --project "$home/QLM-HF-DEMO.QLMDiploma" --out out/diplomas --format jpeg --quality 90 --quiet
echo
echo "Results: $(pwd)/out/results.html (pages in out/html, UBN files in out/UBN,"
echo "workbooks out/*.xlsx, document out/results.docx, judging document out/judging.json,"
echo "diplomas out/diplomas/*.jpg)"
