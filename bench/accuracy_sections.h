// The sections of the accuracy report that cover the incomplete gamma ratio
// and the elementary functions (accuracy_gamma.cpp); each prints its
// Markdown table to out and throws when its reference table is missing.
#ifndef DRAVIC_BENCH_ACCURACY_SECTIONS_H
#define DRAVIC_BENCH_ACCURACY_SECTIONS_H

#include <cstdio>

namespace bench {

// gratio_ at level 1 and each peer against tests/data/gratio.csv, per ratio
// and range of the shape.
void gratio_report(std::FILE* out);

// The elementary functions against tests/data/special.csv, per routine;
// peers where they have the function (erf, erfc, exp(x^2) erfc(x)).
void special_report(std::FILE* out);

}  // namespace bench

#endif
