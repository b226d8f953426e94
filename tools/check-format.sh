#!/usr/bin/env bash
# Fails when a C or C++ source of the project is not formatted as
# .clang-format says (tables are fenced with clang-format off/on).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.c' '*.cpp' '*.h' | grep -v '^r/' | xargs clang-format --dry-run --Werror
