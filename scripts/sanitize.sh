#!/usr/bin/env bash
# The engine under AddressSanitizer and UndefinedBehaviorSanitizer: builds the engine's
# test executables (and qlm, which the judging tests of the whole pipeline run) in
# build-asan without the desktop program or the benchmarks, and runs them. Any memory
# error or undefined behaviour ends the run with a failure. scripts/test.sh calls it on CI.
set -euo pipefail
cd "$(dirname "$0")/.."
asan_dir=${QUILLMAR_ASAN_DIR:-build-asan}
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DQUILLMAR_BUILD_GUI=OFF -DQUILLMAR_BUILD_BENCH=OFF
engine_tests=(test_core test_refdata test_contest test_app test_intake test_convert
  test_judging test_scoring test_output)
cmake --build "$asan_dir" -j2 --target qlm "${engine_tests[@]}"
# Leaks are left to the tests' own checks: the libraries the outputs use keep caches for
# the life of the process, which is no fault of ours.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
status=0
for t in "${engine_tests[@]}"; do
  exe="$asan_dir/tests/$t"
  [ -x "$exe" ] || continue
  echo "== $t (sanitized)"
  start=$SECONDS
  if ! "$exe" --gtest_brief=1; then status=1; fi
  echo "== $t: $((SECONDS - start)) s"
done
exit $status
