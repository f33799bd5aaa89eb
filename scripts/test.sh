#!/usr/bin/env bash
# Sets the machine up and runs every test twice: built under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-test), then under ThreadSanitizer
# (build-tsan). Both builds treat warnings as errors. Arguments go to both
# ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_BUILD_TESTS=ON
cmake --build build-test
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-test --output-on-failure --no-tests=error -j "$(nproc)" "$@"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_TSAN=ON -DKX_BUILD_TESTS=ON
cmake --build build-tsan
# Qt is not instrumented: accesses made inside it are left out (see the
# suppression file), while every access of the program's own code counts.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$PWD/tests/tsan-qt.supp" \
    ctest --test-dir build-tsan --output-on-failure --no-tests=error -j "$(nproc)" "$@"
