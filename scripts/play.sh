#!/usr/bin/env bash
# Installs what playing needs, builds the release configuration and shows the
# sample document's chunk tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh play

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZX_TESTS=OFF -DZX_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
build/release/tools/corvalux chunks tests/data/documents/sample.zvx
