// The one table of the quantities: names, help texts and the words of
// messages.
#include "tool.h"

namespace dravic_cli {
namespace {

// info() picks an entry by index_of, so the order here must match it. The last field is worded to
// fit inside a sentence, as in "the noncentrality would lie below 0".
constexpr std::array<QuantityInfo, 5> kInfo = {{
    {"p", "lower-tail probability P(X <= x), in [0, 1]", "p"},
    {"q", "upper-tail probability P(X > x), in [0, 1] (in place of --p)", "q"},
    {"x", "bound of the distribution, at least 0", "x"},
    {"df", "degrees of freedom, above 0", "the degrees of freedom"},
    {"nonc", "noncentrality, at least 0 and below 2^32", "the noncentrality"},
}};

}  // namespace

const QuantityInfo& info(Quantity q) { return kInfo[index_of(q)]; }

void set_parameter(Parameters& values, Quantity q, double v) {
  switch (q) {
    case Quantity::p:
    case Quantity::q:
      values.prob = v;
      // p and q share prob, so the later call wins. A q of 0.05 is stored as 0.05 with upper set,
      // not turned into 0.95.
      values.upper = q == Quantity::q;
      return;
    case Quantity::x:
      values.x = v;
      return;
    case Quantity::df:
      values.df = v;
      return;
    case Quantity::nonc:
      values.nonc = v;
      return;
  }
}

// Keep in step with the ranges in kInfo.
const char* const kDomain = "p and q in [0, 1], x >= 0, df > 0 and 0 <= nonc < 2^32 (4294967296)";

}  // namespace dravic_cli
