// The one table of the four quantities: names, help texts, the words of
// messages and, for the three a search computes, the driver's search range
// and the direction in which p moves with them.
#include "tool.h"

namespace dravic_cli {
namespace {

constexpr std::array<QuantityInfo, 4> kInfo = {{
    {"p", "lower-tail probability P(X <= x), in [0, 1)", "p", "p must not be negative",
     &Parameters::p, 0.0, 0.0, 0},
    {"x", "bound of the distribution, at least 0", "x", "x must not be negative", &Parameters::x,
     0.0, 1e300, 1},
    {"df", "degrees of freedom, above 0", "the degrees of freedom", "df must be positive",
     &Parameters::df, 1e-300, 1e300, -1},
    {"nonc", "noncentrality, at least 0 and below 2^32", "the noncentrality",
     "nonc must not be negative", &Parameters::nonc, 0.0, 10000.0, -1},
}};

}  // namespace

const QuantityInfo& info(Quantity q) { return kInfo[index_of(q)]; }

const char* const kDomain =
    "p in [0, 1), x >= 0, df > 0 and 0 <= nonc < 2^32 (4294967296), except where df\n"
    "and x are near each other above about 1.3e29, beyond the range of the incomplete\n"
    "gamma ratio";

}  // namespace dravic_cli
