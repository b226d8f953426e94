#!/usr/bin/env bash
# The deterministic figures that README.md and docs/ quote from the tool, held
# to what the tool prints now: each row runs a command and checks that its
# output is the documented value and that the page still quotes that value.
# (Times are not checked: they are measured, with the command beside them.)
# Usage: tools/check_doc_figures.sh path/to/dravic
set -uo pipefail
cd "$(dirname "$0")/.."
dravic=${1:?usage: tools/check_doc_figures.sh path/to/dravic}
failed=0

# figure PAGE WANT ARGS...: `dravic ARGS` prints WANT (its values without
# "name = ", one line each, joined by spaces), and PAGE quotes each value.
figure() {
  local page=$1 want=$2
  shift 2
  local got
  got=$("$dravic" "$@" 2>&1 | sed 's/^[a-z]* = //' | paste -sd ' ' -)
  if [[ $got != "$want" ]]; then
    echo "figures: dravic $* prints '$got', $page quotes '$want'" >&2
    failed=1
  fi
  local value
  for value in $want; do
    if ! grep -qF -- "$value" "$page"; then
      echo "figures: $page no longer quotes '$value' (dravic $*)" >&2
      failed=1
    fi
  done
}

figure README.md 5.991464547108 x --p 0.95 --df 2 --nonc 0
figure README.md 0.00153942182 df --p 4.630411907278296e-131 --x 600.4993780496196 --nonc 2386.3250565949274
figure README.md 1118.62185693884 x --q 1e-200 --df 3 --nonc 10
figure cli/dravic.1.in '0.89856496351399884 0.10143503648600115' p --x 10 --df 3 --nonc 2

# The count of reference inversions that README says every printed digit of
# the tool matches (tests/test_cli.sh checks the digits themselves).
rows=$(grep -v '^#' tests/data/inversions.csv | tail -n +2 | wc -l)
if ! grep -qF "On the $rows reference inversions" README.md; then
  echo "figures: tests/data/inversions.csv holds $rows inversions; README.md says otherwise" >&2
  failed=1
fi

[[ $failed -eq 0 ]] && echo "figures: every checked figure as the tool prints it"
exit $failed
