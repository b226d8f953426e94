#!/usr/bin/env bash
# The dravic command-line tool as its users run it: a table of invocations
# with the exit code, the exact standard output and a piece of standard error
# each must give. Usage: test_cli.sh path/to/dravic
#
# Values come from closed forms, not from the library: with df = 2 and
# nonc = 0, P(X <= x) = 1 - exp(-x/2), so x = 2 ln 4 = 2.772588722239781...
# gives p = 0.75 exactly; six significant digits leave room for the search
# tolerance. Other rows check the library's exact cases (x = 0 gives p = 0,
# and with x = 0, p = 0 the df search returns its start value 5) and the
# messages of every refusal and failed search.
set -u
dravic=$1
failures=0
case_count=0

# check NAME EXIT STDOUT STDERR_PART STDIN ARGS...
check() {
  local name=$1 want_exit=$2 want_out=$3 want_err=$4 input=$5
  shift 5
  case_count=$((case_count + 1))
  local out err code
  err=$(mktemp)
  out=$(printf '%b' "$input" | "$dravic" "$@" 2>"$err")
  code=$?
  local err_text
  err_text=$(cat "$err")
  rm -f "$err"
  local ok=1
  [[ $code -eq $want_exit ]] || ok=0
  [[ "$out" == "$want_out" ]] || ok=0
  if [[ -n $want_err ]]; then
    [[ "$err_text" == *"$want_err"* ]] || ok=0
  else
    [[ -z $err_text ]] || ok=0
  fi
  if [[ $ok -eq 0 ]]; then
    failures=$((failures + 1))
    printf 'FAIL %s: dravic %s\n  exit %s (want %s)\n  stdout: %s\n  want:   %s\n  stderr: %s\n  want:   %s\n' \
      "$name" "$*" "$code" "$want_exit" "$out" "$want_out" "$err_text" "$want_err"
  fi
}

X75=2.772588722239781  # 2 ln 4

# name                exit stdout                     stderr part                                              stdin  args
check p_closed_form     0 $'p = 0.75\nq = 0.25'     ''                                                        '' p --x $X75 --df 2 --nonc 0 --digits 6
check p_at_zero         0 $'p = 0\nq = 1'           ''                                                        '' p --x 0 --df 3 --nonc 2
check x_closed_form     0 'x = 2.77259'             ''                                                        '' x --p 0.75 --df 2 --nonc 0 --digits 6
check df_closed_form    0 'df = 2'                  ''                                                        '' df --p 0.75 --x $X75 --nonc 0 --digits 6
check df_start_value    0 'df = 5'                  ''                                                        '' df --p 0 --x 0 --nonc 2
check option_equals     0 'x = 2.77259'             ''                                                        '' x --p=0.75 --df=2 --nonc=0 --digits=6
check p_one             1 ''                        'dravic: p must be below 1'                               '' x --p 1 --df 3 --nonc 2
check p_negative        1 ''                        'dravic: p must not be negative'                          '' nonc --p -0.5 --x 1 --df 3
check x_negative        1 ''                        'dravic: x must not be negative'                          '' p --x -1 --df 3 --nonc 2
check df_zero           1 ''                        'dravic: df must be positive'                             '' p --x 1 --df 0 --nonc 2
check nonc_negative     1 ''                        'dravic: nonc must not be negative'                       '' x --p 0.5 --df 3 --nonc -2
check nonc_below        1 ''                        'dravic: no solution: the noncentrality would lie below 1e-300' '' nonc --p 0.9 --x 1 --df 1
check nonc_above        1 ''                        'dravic: no solution: the noncentrality would lie above 10000'  '' nonc --p 0.01 --x 10100 --df 1
check df_below          1 ''                        'dravic: no solution: the degrees of freedom would lie below 1e-300' '' df --p 0.5 --x 1 --nonc 10
check malformed_trailing 2 ''                       "malformed number for --x: '10abc'"                       '' p --x 10abc --df 3 --nonc 2
check malformed_hex     2 ''                        "malformed number for --df: '0x10'"                       '' p --x 10 --df 0x10 --nonc 2
check malformed_nan     2 ''                        "malformed number for --nonc: 'nan'"                      '' p --x 10 --df 3 --nonc nan
check malformed_empty   2 ''                        "malformed number for --x: ''"                            '' p --x '' --df 3 --nonc 2
check overflow          2 ''                        "malformed number for --x: '1e999'"                       '' p --x 1e999 --df 3 --nonc 2
check unknown_option    2 ''                        '--bogus'                                                 '' p --x 10 --df 3 --nonc 2 --bogus
check sought_as_option  2 ''                        '--p'                                                     '' p --p 0.5 --x 10 --df 3 --nonc 2
check missing_option    2 ''                        '--nonc is required'                                      '' p --x 10 --df 3
check no_subcommand     2 ''                        'A subcommand is required'                                ''
check digits_range      2 ''                        '--digits'                                                '' p --x 1 --df 3 --nonc 2 --digits 18
check csv_batch         1 $'x,df,p,q,status\n2.772588722239781,2,0.75,0.25,0\n0,3,0,1,0\n1,-1,,,-5\nabc,2,,,\n,,,,' \
  'line 5: malformed number' 'x,df\n2.772588722239781,2\n0,3\n1,-1\nabc,2\n1,2,3\n' p --nonc 0 --csv --digits 6
check csv_messages      1 $'x,df,p,q,status\n1,-1,,,-5' 'line 2: df must be positive' 'x,df\n1,-1\n' p --nonc 0 --csv
check csv_all_good      0 $'p,nonc,x,df,status\n0.75,0,2.772588722239781,2,0\n0,2,0,5,0' '' 'p,nonc,x\n0.75,0,2.772588722239781\n\n0, 2 ,0\n' df --csv --digits 6
check csv_field_count   1 $'x,df,p,q,status\n,,,,' 'line 2: 3 fields, expected 2' 'x,df\n1,2,3\n' p --nonc 0 --csv
check csv_unknown_column 2 ''                       "unknown column 'y'"                                      'x,y\n1,2\n' p --nonc 0 --csv
check csv_sought_column 2 ''                        "column 'p' is what dravic p computes"                    'p,x\n1,2\n' p --df 1 --nonc 0 --csv
check csv_missing_known 2 ''                        'nonc is neither a column nor given as --nonc'            'x,df\n1,2\n' p --csv
check csv_no_header     2 ''                        'no header line'                                          '' p --csv

if [[ $failures -ne 0 ]]; then
  echo "$failures of $case_count invocations failed"
  exit 1
fi
echo "all $case_count invocations behaved"
