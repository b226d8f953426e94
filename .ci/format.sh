#!/usr/bin/env bash
# The format tier: fails when a C or C++ source of the project is not
# formatted as .clang-format says (tables are fenced with clang-format
# off/on). Needs clang-format 14 (tools/install-deps.sh lint).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.c' '*.cpp' '*.h' | grep -v '^r/' | xargs clang-format --dry-run --Werror
echo "format: every source as .clang-format says"
