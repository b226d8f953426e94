// The slow-input scan of cdfchn_ (slow_scan.cpp).
#ifndef DRAVIC_BENCH_SLOW_SCAN_H
#define DRAVIC_BENCH_SLOW_SCAN_H

namespace bench {

// Times every call of the scan's grid and prints the slowest; with a path,
// also writes every call to that file as CSV (which,p,x,df,nonc,status,seconds).
int run_slow_scan(const char* csv_path);

}  // namespace bench

#endif
