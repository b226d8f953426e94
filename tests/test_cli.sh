#!/usr/bin/env bash
# The dravic command-line tool as its users run it: a table of invocations
# with the exit code, the exact standard output and a piece of standard error
# each must give (every line of standard error a "dravic: " message): the
# single values, the parser's and the tool's refusals, the number rule, the
# batch mode with its pass-through columns, delimiters, file arguments and
# empty inputs; then the progress line on a terminal, writes that fail, the
# parallel batch against one thread, and the inverses against the reference
# solutions of tests/data/inversions.csv.
# Usage: test_cli.sh path/to/dravic [data dir]
#
# Values come from closed forms, not from the library. With nonc = 0:
#   df = 2:    P(X <= x) = 1 - exp(-x/2), so x = 2 ln 4 = 2.772588722239781...
#              gives p = 0.75, x = -2 ln 0.75 = 0.5753641449035618 gives
#              p = 0.25, and the 0.95 quantile is -2 ln 0.05 =
#              5.991464547107982 (13 digits right: 5.991464547108); the
#              quantile -2 ln(1 - p) of p = 0.999999 (1 - p = 1.0000000000287557e-06
#              exactly) is 27.63102111587104, of p = 0.9999999999999999
#              (1 - p = 2^-53) 73.47360113935420;
#   small x:   P(X <= x) = (x/2)^(df/2) / Gamma(df/2 + 1) (1 + O(x)), so the
#              p quantile is 2 (p Gamma(df/2 + 1))^(2/df): 7.0166677652356e-61
#              for df = 0.01, p = 0.5, 3.2334077805831e-120 for df = 5,
#              p = 1e-300 (Gamma(3.5) = 15 sqrt(pi) / 8), and
#              5.2093970786780e-207 for df = 3 and the subnormal p read from
#              1e-310 (9.999999999999969e-311);
#   df = 1e20: the median is df - 2/3 + O(1/df), which rounds to 1e20.
# Other rows check the library's exact cases (x = 0 gives p = 0; p = 0 gives
# x = 0, p = 1 gives x = inf), the messages of every refusal and failed
# search, and quoted values: the upper quantile at q = 1e-200 (df = 3,
# nonc = 10) is 1118.62185693884; df at p = 4.630411907278296e-131,
# x = 600.4993780496196, nonc = 2386.3250565949274 is 0.0015394218214414956
# (mpmath), whose error bound straddles the tenth digit's rounding boundary:
# 0.00153942182 is what every value within it shares.
set -u
dravic=$1
data_dir=${2:-$(dirname "$0")/data}
VERSION=$(cat "$(dirname "$0")/../VERSION")
failures=0
case_count=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  failures=$((failures + 1))
  printf 'FAIL %s\n' "$*"
}

# check NAME EXIT STDOUT STDERR_PART STDIN ARGS...
# STDOUT is the exact output, or ~TEXT for output that contains TEXT. Every
# line of standard error, whatever the case, is a message of the form
# "dravic: ...".
# STDIN is printf %b text, !COMMAND whose output is the input, <PATH for a
# file or directory, or <&- for a closed standard input.
check() {
  local name=$1 want_exit=$2 want_out=$3 want_err=$4 input=$5
  shift 5
  case_count=$((case_count + 1))
  local out code err_text
  if [[ $input == '<&-' ]]; then
    out=$("$dravic" "$@" 2>"$work/err" <&-)
  elif [[ $input == '<'* ]]; then
    out=$("$dravic" "$@" 2>"$work/err" <"${input:1}")
  elif [[ $input == '!'* ]]; then
    out=$(bash -c "${input:1}" | "$dravic" "$@" 2>"$work/err")
  else
    out=$(printf '%b' "$input" | "$dravic" "$@" 2>"$work/err")
  fi
  code=$?
  err_text=$(cat "$work/err")
  local ok=1
  [[ $code -eq $want_exit ]] || ok=0
  if [[ $want_out == '~'* ]]; then
    [[ "$out" == *"${want_out:1}"* ]] || ok=0
  else
    [[ "$out" == "$want_out" ]] || ok=0
  fi
  if [[ -n $want_err ]]; then
    [[ "$err_text" == *"$want_err"* ]] || ok=0
  else
    [[ -z $err_text ]] || ok=0
  fi
  if [[ -n $err_text ]] && grep -qv '^dravic: ' <<<"$err_text"; then ok=0; fi
  if [[ $ok -eq 0 ]]; then
    fail "$name: dravic $*"
    printf '  exit %s (want %s)\n  stdout: %s\n  want:   %s\n  stderr: %s\n  want:   %s\n' \
      "$code" "$want_exit" "$out" "$want_out" "$err_text" "$want_err"
  fi
}

X75=2.772588722239781  # 2 ln 4
H='x,df,p,q,status,error'
NUL_LINE='!printf "x,df\n"; head -c 100000 /dev/zero; printf "\n10,3\n"'
LONG_LINE='!printf "x,df\n"; head -c 70000 /dev/zero | tr "\0" 7; printf "\n10,3\n"'
OPEN_QUOTE='!printf "x,df\n\"%s\n" 77777777777777777777777777777777777777; head -c 70000 /dev/zero | tr "\0" 7; printf "\n10,3\n"'

# name                 exit stdout                     stderr part                                        stdin  args
check p_closed_form      0 $'p = 0.75\nq = 0.25'      ''                                                  '' p --x $X75 --df 2 --nonc 0 --digits 6
check p_at_zero          0 $'p = 0\nq = 1'            ''                                                  '' p --x 0 --df 3 --nonc 2
check option_equals      0 $'p = 0.75\nq = 0.25'      ''                                                  '' p --x=$X75 --df=2 --nonc=0 --digits=6
# Refusals and failed searches.
check p_one              0 'x = inf'                  ''                                                  '' x --p 1 --df 3 --nonc 2
check q_zero             0 'x = inf'                  ''                                                  '' x --q 0 --df 3 --nonc 2
check p_above_one        1 ''                         'dravic: p must not exceed 1'                       '' x --p 1.5 --df 3 --nonc 2
check q_above_one        1 ''                         'dravic: q must not exceed 1'                       '' df --q 1.5 --x 1 --nonc 2
check p_negative         1 ''                         'dravic: p must not be negative'                    '' nonc --p -0.5 --x 1 --df 3
check x_negative         1 ''                         'dravic: x must not be negative'                    '' df --p 0.5 --x -1 --nonc 2
check p_below_zero_x     0 $'p = 0\nq = 1'            ''                                                  '' p --x -1 --df 3 --nonc 2
check df_zero            1 ''                         'dravic: df must be positive'                       '' nonc --p 0.5 --x 1 --df 0
check df_zero_atom       0 'x = 0'                    ''                                                  '' x --p 0.3 --df 0 --nonc 2
check df_negative        1 ''                         'dravic: df must not be negative'                   '' p --x 1 --df -1 --nonc 2
check nonc_negative      1 ''                         'dravic: nonc must not be negative'                 '' x --p 0.5 --df 3 --nonc -2
check nonc_below         1 ''                         'dravic: no solution: the noncentrality would lie below 0' '' nonc --p 0.9 --x 1 --df 1
check nonc_above         1 ''                         'dravic: no solution: the noncentrality would lie above 4294967296' '' nonc --p 1e-300 --x 1e10 --df 3
check df_below           1 ''                         'dravic: no solution: the degrees of freedom would lie below 1e-300' '' df --p 0.5 --x 1 --nonc 10
check p_and_q            2 ''                         '--p and --q are both given: give one of them'      '' x --p 0.5 --q 0.5 --df 3 --nonc 2
check q_for_p            2 ''                         '--q'                                               '' p --q 0.5 --x 1 --df 3 --nonc 2
# A value that is not a number is an error naming the domain; so is a search
# that went where the distribution is not defined.
check nan_nonc_2_32      1 ''                         'nonc must be below 2^32 = 4294967296' '' p --x 10 --df 3 --nonc 4294967296
# Huge shapes: the central distribution at df = 2e29, at its mean, where p =
# 1/2 + (2/3)/sqrt(4 pi df) to O(1/df).
check huge_shapes        0 $'p = 0.50000000000000044\nq = 0.49999999999999956' '' '' p --x 2e29 --df 2e29 --nonc 0
check huge_shapes_csv    0 $'x,df,p,q,status,error\n2e29,2e29,0.50000000000000044,0.49999999999999956,0,' \
  '' 'x,df\n2e29,2e29\n' p --nonc 0 --csv
check x_nonc_2_32        1 ''                         'nonc must be below 2^32 = 4294967296' '' x --p 0.5 --df 3 --nonc 4294967296
# There the noncentrality moves p by less than its accuracy over a wide range.
check nonc_undetermined  1 ''                         'nonc is not determined' '' nonc --p 0.5 --x 2e29 --df 2e29
check help_domain        0 '~0 <= nonc < 2^32 (4294967296)' ''                                          '' --help
check help_exit_codes    0 '~3 for an input or output error' ''                                         '' p --help
# Inverses to full precision, with only the digits that are right.
check x_closed_form      0 'x = 2.77258872224'        ''                                                  '' x --p 0.75 --df 2 --nonc 0
check x_95               0 'x = 5.991464547108'       ''                                                  '' x --p 0.95 --df 2 --nonc 0
check x_upper_quantile   0 'x = 27.631021115871'      ''                                                  '' x --p 0.999999 --df 2 --nonc 0
check x_from_q           0 'x = 27.631021115871'      ''                                                  '' x --q 1.0000000000287557e-06 --df 2 --nonc 0
check x_from_tiny_q      0 'x = 1118.62185693884'     ''                                                  '' x --q 1e-200 --df 3 --nonc 10
check x_tiny_q_driver    1 ''                         'q = 1e-200 is too small for --tolerance driver, which solves from p = 1 - q' '' x --q 1e-200 --df 3 --nonc 10 --tolerance driver
check x_q_driver         0 'x = 12.28375372'          ''                                                  '' x --q 0.05 --df 3 --nonc 2 --tolerance driver
check df_digit_boundary  0 'df = 0.00153942182'       ''                                                  '' df --p 4.630411907278296e-131 --x 600.4993780496196 --nonc 2386.3250565949274
check x_top_quantile     0 'x = 73.473601139354'      ''                                                  '' x --p 0.9999999999999999 --df 2 --nonc 0
check x_digits_cap       0 'x = 5.9915'               ''                                                  '' x --p 0.95 --df 2 --nonc 0 --digits 5
check x_driver           0 'x = 5.991465'             ''                                                  '' x --p 0.95 --df 2 --nonc 0 --tolerance driver
check x_tiny_median      0 'x = 7.016667765e-61'      ''                                                  '' x --p 0.5 --df 0.01 --nonc 0
check x_tiny_driver      0 'x = 7.016667765e-61'      ''                                                  '' x --p 0.5 --df 0.01 --nonc 0 --tolerance driver
check x_tiny_p           0 'x = 3.23340778058e-120'   ''                                                  '' x --p 1e-300 --df 5 --nonc 0
check x_huge_df_median   0 'x = 1e+20'                ''                                                  '' x --p 0.5 --df 1e20 --nonc 0
check x_underflow        1 ''                         'x lies below the smallest positive double'         '' x --p 0.3 --df 1e-5 --nonc 0
check x_p_zero           0 'x = 0'                    ''                                                  '' x --p 0 --df 3 --nonc 1
check df_closed_form     0 'df = 2'                   ''                                                  '' df --p 0.75 --x $X75 --nonc 0
check df_at_x_zero       1 ''                         'no solution: at x = 0 the tails do not depend on the degrees of freedom' '' df --p 0.5 --x 0 --nonc 2
check df_at_p_zero       1 ''                         'no solution: the degrees of freedom would lie above 1e+300' '' df --p 0 --x 1 --nonc 2
check tolerance_bad      2 ''                         '--tolerance must be full or driver'                '' x --p 0.5 --df 3 --nonc 0 --tolerance 1e-8
# Strict numbers, the same for every option.
check malformed_trailing 2 ''                         "malformed number for --x: '10abc'"                 '' p --x 10abc --df 3 --nonc 2
check malformed_hex      2 ''                         "malformed number for --df: '0x10'"                 '' p --x 10 --df 0x10 --nonc 2
check malformed_nan      2 ''                         "malformed number for --nonc: 'nan'"                '' p --x 10 --df 3 --nonc nan
check malformed_empty    2 ''                         "malformed number for --x: ''"                      '' p --x '' --df 3 --nonc 2
check out_of_range       2 ''                         '--x 1e309 is out of range'                         '' p --x 1e309 --df 3 --nonc 2
check underflow_refused  2 ''                         '--x 1e-400 is out of range (not zero, but below the smallest positive double' '' p --x 1e-400 --df 3 --nonc 2
check underflow_p        2 ''                         '--p 1e-400 is out of range (not zero'              '' x --p 1e-400 --df 3 --nonc 2
check half_smallest      2 ''                         'is out of range (not zero'                         '' x --p 2e-324 --df 3 --nonc 2
check zero_exponent      0 'x = 0'                    ''                                                  '' x --p 0e-400 --df 3 --nonc 2
check subnormal_p        0 'x = 5.20939707868e-207'   ''                                                  '' x --p 1e-310 --df 3 --nonc 0
check digits_hex         2 ''                         "--digits must be a whole number from 1 to 17, not '0x10'" '' p --x 1 --df 3 --nonc 2 --digits 0x10
# One rule for options and fields: spaces and tabs around a number, nothing
# inside it.
check spaces_option      0 $'p = 0.75\nq = 0.25'      ''                                                  '' p --x " $X75"$'\t' --df ' 2' --nonc '0 ' --digits ' 6 '
check spaces_field       0 $'x,df,p,q,status,error\n 2.772588722239781\t, 2 ,0.75,0.25,0,' '' 'x,df\n 2.772588722239781\t, 2 \n' p --nonc 0 --csv --digits 6
check space_inside       2 ''                         "malformed number for --x: '1 0'"                   '' p --x '1 0' --df 3 --nonc 2
check digits_inside      2 ''                         "--digits must be a whole number from 1 to 17, not '5 5'" '' p --x 1 --df 3 --nonc 2 --digits '5 5'
check digits_range       2 ''                         "--digits must be a whole number from 1 to 17, not '18'" '' p --x 1 --df 3 --nonc 2 --digits 18
check digits_fraction    2 ''                         "not '5.5'"                                         '' p --x 1 --df 3 --nonc 2 --digits 5.5
check digits_decimal     0 $'p = 0.75\nq = 0.25'      ''                                                  '' p --x $X75 --df 2 --nonc 0 --digits +06
check jobs_zero          2 ''                         "--jobs must be a whole number from 1 to 256, not '0'" '' p --df 3 --nonc 2 --csv --jobs 0
# The parser's messages in the tool's words.
check unknown_option     2 ''                         'dravic: unknown option or argument: --bogus (see dravic p --help)' '' p --x 10 --df 3 --nonc 2 --bogus
check sought_as_option   2 ''                         'dravic: unknown option or argument: --p'           '' p --p 0.5 --x 10 --df 3 --nonc 2
check option_twice       2 ''                         'dravic: --x is given more than once'               '' p --x 1 --x 2 --df 3 --nonc 2
check option_no_value    2 ''                         'dravic: --nonc needs a value'                      '' p --x 1 --df 3 --nonc
check missing_option     2 ''                         'dravic: --nonc is required'                        '' p --x 10 --df 3
check no_subcommand      2 ''                         'dravic: a subcommand is required: p, x, df or nonc' ''
check unknown_subcommand 2 ''                         "dravic: unknown subcommand 'foo': the subcommands are p, x, df and nonc" '' foo --x 1
check unknown_top_option 2 ''                         'dravic: unknown option or argument: --bogus (see dravic --help)' '' --bogus
check version            0 "dravic $VERSION"          ''                                                  '' --version
check version_subcommand 2 ''                         'dravic: --version takes no subcommand'             '' --version p --x 1 --df 2 --nonc 0
# Options that do nothing in the chosen mode are refused.
check jobs_single        2 ''                         'dravic: --jobs applies only with --csv'            '' p --x 1 --df 3 --nonc 2 --jobs 2
check delimiter_single   2 ''                         'dravic: --delimiter applies only with --csv'       '' x --p 0.5 --df 3 --nonc 2 --delimiter tab
check progress_single    2 ''                         'dravic: --no-progress applies only with --csv'     '' p --x 1 --df 3 --nonc 2 --no-progress
check file_single        2 ''                         "dravic: 'in.csv': input files are read only with --csv" '' p --x 1 --df 3 --nonc 2 in.csv
check tolerance_p        2 ''                         'dravic: --tolerance applies to the inverses (x, df, nonc), not to p' '' p --x 1 --df 3 --nonc 2 --tolerance driver
check tolerance_full_p   2 ''                         'not to p'                                          '' p --x 1 --df 3 --nonc 2 --tolerance full
# The batch mode: every row keeps its own fields, failures in the error column.
check csv_batch          1 "$H"$'\n2.772588722239781,2,0.75,0.25,0,\n0,3,0,1,0,\n1,-1,,,-5,df must not be negative\nabc,2,,,,malformed number \'abc\' in column x\n1,2,,,,"3 fields, expected 2: \'1,2,3\'",3' \
  'line 5: malformed number' 'x,df\n2.772588722239781,2\n0,3\n1,-1\nabc,2\n1,2,3\n' p --nonc 0 --csv --digits 6
check csv_messages       1 "$H"$'\n1,-1,,,-5,df must not be negative' 'line 2: df must not be negative' 'x,df\n1,-1\n' p --nonc 0 --csv
# Fields come back byte for byte, spaces included; an empty row is a row.
check csv_inverses       1 $'p,nonc,x,df,status,error\n0.75,0,2.772588722239781,2,0,\n,,,,,"1 fields, expected 3: \'\'"\n0.25, 0 ,0.5753641449035618,2,0,' 'line 3: 1 fields, expected 3' 'p,nonc,x\n0.75,0,2.772588722239781\n\n0.25, 0 ,0.5753641449035618\n' df --csv
check csv_blank_row      1 "$H"$'\n   ,,,,,"1 fields, expected 2: \'   \'"\n10,3,0.898565,0.101435,0,' 'line 2: 1 fields, expected 2' 'x,df\n   \n10,3\n' p --nonc 2 --csv --digits 6
check csv_trailing_comma 1 "$H"$'\n10,3,,,,"3 fields, expected 2: \'10,3,\'",' 'line 2: 3 fields, expected 2' 'x,df\n10,3,\n' p --nonc 2 --csv
check csv_extra_fields   1 "$H"$'\n10,3,,,,"4 fields, expected 2: \'10,3,id 7,""a,b""\'",id 7,"a,b"' 'line 2: 4 fields' 'x,df\n10,3,id 7,"a,b"\n' p --nonc 2 --csv
check csv_few_fields     1 "$H"$'\n10,,,,,"1 fields, expected 2: \'10\'"' 'line 2: 1 fields, expected 2' 'x,df\n10\n' p --nonc 2 --csv
check csv_out_of_range   1 "$H"$'\n1e999,3,,,,number \'1e999\' in column x is out of range (beyond 1.7976931348623157e308)' 'line 2: number' 'x,df\n1e999,3\n' p --nonc 2 --csv
check csv_underflow      1 $'p,x,nonc,df,status,error\n1e-400,1,2,,,"number \'1e-400\' in column p is out of range (not zero, but below the smallest positive double, 4.9406564584124654e-324, it would read as 0)"' 'line 2: number' 'p,x,nonc\n1e-400,1,2\n' df --csv
# Quoted fields (RFC 4180): commas, quotes and line ends inside them; a
# field is written back quoted only where CSV needs it. Line numbers count
# the lines a record spans.
check csv_quoted         0 "$H"$'\n10,3,0.898565,0.101435,0,' ''                                   'x,df\n"10","3"\n' p --nonc 2 --csv --digits 6
check csv_quoted_comma   1 "$H"$'\n"1,0",3,,,,"malformed number \'1,0\' in column x"' 'line 2: malformed number' 'x,df\n"1,0",3\n' p --nonc 2 --csv
check csv_quoted_quote   1 "$H"$'\n"a""b",3,,,,"malformed number \'a""b\' in column x"' 'line 2: malformed number' 'x,df\n"a""b",3\n' p --nonc 2 --csv
check csv_quoted_lines   1 "$H"$'\n"a\nb",3,,,,malformed number \'a\\x0ab\' in column x\n1,-1,,,-5,df must not be negative' 'line 4: df must not be negative' 'x,df\n"a\nb",3\n1,-1\n' p --nonc 2 --csv
check csv_stray_quote    1 "$H"$'\n"1""2",3,,,,"malformed CSV in field 1: a quote inside an unquoted field: \'1""2,3\'"' 'line 2: malformed CSV in field 1' 'x,df\n1"2,3\n' p --nonc 2 --csv
check csv_after_quote    1 "$H"$'\n"""1""2",3,,,,"malformed CSV in field 1: text after the closing quote: \'""1""2,3\'"' 'line 2: malformed CSV' 'x,df\n"1"2,3\n' p --nonc 2 --csv
check csv_not_utf8       1 "$H"$'\n\xff\xfe,3,,,,malformed number \'\\xff\\xfe\' in column x' 'line 2: malformed number' 'x,df\n\xff\xfe,3\n' p --nonc 2 --csv
check csv_q_column       0 $'q,nonc,x,status,error\n1e-200,10,1118.62185693884,0,\n0,10,inf,0,' '' 'q,nonc\n1e-200,10\n0,10\n' x --df 3 --csv
check csv_q_option       0 $'nonc,x,status,error\n10,1118.62185693884,0,' ''               'nonc\n10\n' x --df 3 --q 1e-200 --csv
check csv_p_and_q        2 ''                         'p and q are both given (a column or an option): give one of them' 'p,q,nonc\n0.5,0.5,1\n' x --df 3 --csv
check csv_q_and_p_option 2 ''                         'p and q are both given'                            'q,nonc\n0.5,1\n' x --df 3 --p 0.5 --csv
check csv_bom            0 "$H"$'\n10,3,0.898565,0.101435,0,' ''                                   '\xef\xbb\xbfx,df\n10,3\n' p --nonc 2 --csv --digits 6
check csv_crlf           0 "$H"$'\n10,3,0.898565,0.101435,0,' ''                                   'x,df\r\n10,3\r\n' p --nonc 2 --csv --digits 6
check csv_option_clash   2 ''                         'df is both a column and --df: give it once'        'x,df\n10,3\n' p --nonc 2 --df 7 --csv
check csv_nul_line       1 "$H"$'\n,,,,,record longer than 65536 bytes: \'\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00...\'\n10,3,0.898565,0.101435,0,' \
  'line 2: record longer than 65536 bytes' "$NUL_LINE" p --nonc 2 --csv --digits 6
check csv_long_line      1 "$H"$'\n,,,,,record longer than 65536 bytes: \'7777777777777777777777777777777777777777...\'\n10,3,0.898565,0.101435,0,' \
  'line 2: record longer than 65536 bytes' "$LONG_LINE" p --nonc 2 --csv --digits 6
# A quote left open ends its record at the first line end beyond 64 KiB.
check csv_open_quote     1 "$H"$'\n,,,,,"record longer than 65536 bytes: \'""77777777777777777777777777777777777777\\x0a...\'"\n10,3,0.898565,0.101435,0,' \
  'line 2: record longer than 65536 bytes' "$OPEN_QUOTE" p --nonc 2 --csv --digits 6
# Columns the tool does not know pass through in place, their values byte
# for byte; the output's own names are not taken.
check csv_pass_through   0 $'id,x,df,label,p,q,status,error\na 1,10,3,"x,y",0.898565,0.101435,0,\n\xff,10,3,"say ""hi""",0.898565,0.101435,0,' '' 'id,x,df,label\na 1,10,3,"x,y"\n\xff,10,3,"say ""hi"""\n' p --nonc 2 --csv --digits 6
check csv_pass_inverse   0 $'nonc,name,q,x,status,error\n10,deep,1e-200,1118.62185693884,0,' ''  'nonc,name,q\n10,deep,1e-200\n' x --df 3 --csv
check csv_pass_case      2 ''                         'dravic: x is neither a column nor given as --x'    'X,df\n1,2\n' p --nonc 0 --csv
check csv_status_column  2 ''                         "dravic: column 'status' would repeat the output's status column: rename it" 'x,df,status\n1,2,ok\n' p --nonc 0 --csv
check csv_error_column   2 ''                         "column 'error' would repeat"                       'error,x,df\n,1,2\n' p --nonc 0 --csv
check csv_sought_column  2 ''                         "column 'p' is what dravic p computes"              'p,x\n1,2\n' p --df 1 --nonc 0 --csv
check csv_twice          2 ''                         "column 'x' appears twice in the header"            'x,x\n1,2\n' p --df 1 --nonc 0 --csv
check csv_missing_known  2 ''                         'nonc is neither a column nor given as --nonc'      'x,df\n1,2\n' p --csv
# An input without a header gives nothing, and no error.
check csv_empty_input    0 ''                         ''                                                  '' p --csv
check csv_blank_input    0 ''                         ''                                                  '\n \n' p --nonc 2 --csv
check csv_directory      3 ''                         'cannot read standard input: Is a directory'        "</" p --nonc 2 --csv
check csv_closed_stdin   3 ''                         'cannot read standard input: Bad file descriptor'   '<&-' p --nonc 2 --csv

# Other delimiters: a tab (by name) or any one byte, in and out; quoted
# where a field holds it.
T=$'\t'
check tsv                0 "x${T}df${T}id${T}p${T}q${T}status${T}error"$'\n'"10${T}3${T}a,b${T}0.898565${T}0.101435${T}0${T}" '' 'x\tdf\tid\n10\t3\ta,b\n' p --nonc 2 --csv --delimiter tab --digits 6
check tsv_quoted         0 "x${T}df${T}id${T}p${T}q${T}status${T}error"$'\n'"10${T}3${T}\"a${T}b\"${T}0.898565${T}0.101435${T}0${T}" '' 'x\tdf\tid\n10\t3\t"a\tb"\n' p --nonc 2 --csv --delimiter tab --digits 6
check tsv_not_comma      1 "x${T}df${T}p${T}q${T}status${T}error"$'\n'"10,3${T}3${T}${T}${T}${T}malformed number '10,3' in column x" 'line 2: malformed number' 'x\tdf\n10,3\t3\n' p --nonc 2 --csv --delimiter tab
check semicolon          0 $'x;df;p;q;status;error\n10;3;0.898565;0.101435;0;' ''   'x;df\n10;3\n' p --nonc 2 --csv --delimiter ';' --digits 6
check delimiter_quote    2 ''                         "dravic: --delimiter must be tab or one byte other than a quote" '' p --nonc 2 --csv --delimiter '"'
check delimiter_digit    2 ''                         "not '5'"                                           '' p --nonc 2 --csv --delimiter 5
check delimiter_long     2 ''                         "not '::'"                                          '' p --nonc 2 --csv --delimiter '::'

# Inputs named as arguments, - for standard input: each with its header, one
# header out; an input without a header adds nothing; messages name the input.
printf 'x,df,id\n10,3,a\n' >"$work/a.csv"
printf '\xef\xbb\xbfx,df,id\r\n10,3,b\r\n1,-1,c\r\n' >"$work/b.csv"
printf 'df,x,id\n3,10,a\n' >"$work/swapped.csv"
: >"$work/empty.csv"
HA='x,df,id,p,q,status,error'
check files              1 "$HA"$'\n10,3,a,0.898565,0.101435,0,\n10,3,b,0.898565,0.101435,0,\n1,-1,c,,,-5,df must not be negative' \
  "dravic: $work/b.csv: line 3: df must not be negative" '' p --nonc 2 --csv --digits 6 "$work/a.csv" "$work/b.csv"
check files_stdin        0 "$HA"$'\n10,3,a,0.898565,0.101435,0,\n10,3,s,0.898565,0.101435,0,\n10,3,a,0.898565,0.101435,0,' '' 'x,df,id\n10,3,s\n' \
  p --nonc 2 --csv --digits 6 "$work/a.csv" - "$work/empty.csv" "$work/a.csv"
check files_empty_first  0 "$HA"$'\n10,3,a,0.898565,0.101435,0,' ''                  '' p --nonc 2 --csv --digits 6 "$work/empty.csv" "$work/a.csv"
check files_only_empty   0 ''                         ''                                                  '' p --nonc 2 --csv "$work/empty.csv" "$work/empty.csv"
check files_other_header 2 "$HA"$'\n10,3,a,0.898565,0.101435,0,' "dravic: $work/swapped.csv: its header gives the columns 'df,x,id,p,q,status,error', not those of the first input" \
  '' p --nonc 2 --csv --digits 6 "$work/a.csv" "$work/swapped.csv"
check files_missing      3 ''                         "dravic: cannot read $work/none.csv: No such file or directory" '' p --nonc 2 --csv "$work/none.csv"
check files_directory    3 ''                         "dravic: cannot read $work: Is a directory"        '' p --nonc 2 --csv "$work"
check files_dash_option  2 ''                         'unknown option or argument: --what'               '' p --nonc 2 --csv --what
check files_after_dashes 3 ''                         "dravic: cannot read --what: No such file or directory" '' p --nonc 2 --csv -- --what

# Progress: on a terminal standard error while standard output is not, and
# then only for a batch that runs for a second; never with --no-progress,
# nor with standard output on the terminal (where it would run into the
# rows). `script` gives the tool a terminal.
if command -v script >/dev/null; then
  slow='{ echo x,df; echo 10,3; sleep 1.5; echo 20,3; sleep 0.5; echo 30,3; }'
  progress_case() {
    local name=$1 want=$2 redirect=$3
    shift 3
    case_count=$((case_count + 1))
    script -qec "$slow | '$dravic' p --nonc 2 --csv $* $redirect" "$work/typescript" >/dev/null 2>&1
    local code=$? shown=0
    grep -q 'rows/s' "$work/typescript" && shown=1
    if [[ $code -ne 0 || $shown -ne $want ]]; then
      fail "progress $name: exit $code, progress shown: $shown (want $want)"
    fi
  }
  progress_case stdout_file 1 ">'$work/progress.out'"
  progress_case no_progress 0 ">'$work/progress.out'" --no-progress
  progress_case stdout_terminal 0 ''
else
  fail "no script(1) to give the tool a terminal"
fi

# Writes that fail: a full disk gives a message and exit 3, in every mode.
check_full() {
  local name=$1
  shift
  case_count=$((case_count + 1))
  local code
  printf 'x,df\n10,3\n' | "$dravic" "$@" >/dev/full 2>"$work/err"
  code=$?
  if [[ $code -ne 3 ]] || ! grep -q 'cannot write to standard output: No space left on device' "$work/err"; then
    fail "$name: dravic $* >/dev/full: exit $code, stderr: $(cat "$work/err")"
  fi
}
check_full full_single p --x 1 --df 2 --nonc 3
check_full full_inverse x --p 0.5 --df 2 --nonc 3
check_full full_csv p --nonc 2 --csv
check_full full_csv_jobs p --nonc 2 --csv --jobs 4
check_full full_help --help
check_full full_sub_help p --help

# A closed pipe with SIGPIPE ignored: the first failed write ends the run
# (an endless input would otherwise never end; timeout turns that into a
# failure), with a message and exit 3.
for jobs in 1 4; do
  case_count=$((case_count + 1))
  codes=$( (trap '' PIPE; { echo x,df; yes 10,3 2>/dev/null; } | timeout 60 "$dravic" p --nonc 2 --csv --jobs $jobs 2>"$work/err" | head -1 >/dev/null; echo "${PIPESTATUS[1]}") )
  if [[ $codes -ne 3 ]] || ! grep -q 'Broken pipe' "$work/err"; then
    fail "closed_pipe jobs $jobs: exit $codes, stderr: $(cat "$work/err")"
  fi
done

# The parallel batch writes the same bytes as one thread, messages included,
# over rows of every kind (good, refused, malformed) in chunks of many sizes.
case_count=$((case_count + 1))
awk 'BEGIN { srand(5); print "x,df";
  for (i = 0; i < 20000; i++) {
    r = rand();
    if (r < 0.01) print "bad," i; else if (r < 0.02) print i ",-1"; else if (r < 0.03) print "";
    else printf "%.6g,%.6g\n", 60 * rand(), 0.5 + 30 * rand() } }' >"$work/rows.csv"
"$dravic" p --nonc 3 --csv --jobs 1 <"$work/rows.csv" >"$work/one.out" 2>"$work/one.err"
one_code=$?
for jobs in 2 7 16; do
  "$dravic" p --nonc 3 --csv --jobs $jobs <"$work/rows.csv" >"$work/many.out" 2>"$work/many.err"
  many_code=$?
  if [[ $one_code -ne 1 || $many_code -ne 1 ]] || ! cmp -s "$work/one.out" "$work/many.out" ||
    ! cmp -s "$work/one.err" "$work/many.err"; then
    fail "parallel batch --jobs $jobs differs from --jobs 1 (exit $many_code, $one_code)"
  fi
done
case_count=$((case_count + 1))
awk 'BEGIN { srand(9); print "p,nonc";
  for (i = 0; i < 600; i++) printf "%.6g,%.6g\n", rand(), 40 * rand() }' >"$work/inv.csv"
"$dravic" x --df 4 --csv --jobs 1 <"$work/inv.csv" >"$work/one.out" 2>&1
"$dravic" x --df 4 --csv --jobs 8 <"$work/inv.csv" >"$work/many.out" 2>&1
cmp -s "$work/one.out" "$work/many.out" || fail "parallel inverses differ from --jobs 1"

# Every printed digit of an inverse is right: against the reference solutions
# (mpmath at 50 digits), each printed value is the reference rounded to the
# digits printed; from p, and from q = 1 - p (exact for p >= 1/4) through a
# q column.
reference="$data_dir/inversions.csv"
if [[ -r $reference ]]; then
  for which in 2 3 4; do
    for tail in p q; do
      case_count=$((case_count + 1))
      case $which in
        2) sought=x others=df,nonc fields='$4","$5' column=3 ;;
        3) sought=df others=x,nonc fields='$3","$5' column=4 ;;
        4) sought=nonc others=x,df fields='$3","$4' column=5 ;;
      esac
      grep -v '^#' "$reference" |
        awk -F, -v w=$which -v tail=$tail 'NR > 1 && $1 == w && (tail == "p" || $2 >= 0.25)' >"$work/ref.csv"
      { echo "$tail,$others"; awk -F, -v tail=$tail \
          "{ printf \"%.17g,\", tail == \"p\" ? \$2 : (0.5 - \$2) + 0.5; print $fields }" "$work/ref.csv"; } |
        "$dravic" "$sought" --csv >"$work/solved.csv" 2>"$work/err"
      verdict=$(awk -F, -v column=$column '
        NR == FNR { ref[++n] = $column; next }
        FNR > 1 {
          m++; v = $4; r = ref[m];
          if (v == "") { bad++; next }
          mantissa = v; sub(/[eE].*/, "", mantissa); gsub(/[-+.]/, "", mantissa); sub(/^0+/, "", mantissa);
          format = "%." (length(mantissa) - 1) "e";
          if (sprintf(format, v) != sprintf(format, r)) { wrong++; if (wrong <= 3) printf "row %d: %s against %s; ", m, v, r }
        }
        END { if (m != n || n < 100 || bad + wrong > 0) printf "%d of %d rows unsolved, %d wrong", bad, n, wrong }' \
        "$work/ref.csv" "$work/solved.csv")
      [[ -z $verdict ]] || fail "reference inversions, $sought from $tail: $verdict"
    done
  done
else
  fail "no reference data at $reference"
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures of $case_count checks failed"
  exit 1
fi
echo "all $case_count checks passed"
