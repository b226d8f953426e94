// The words for an Outcome and for a Refusal: fixed texts, one per outcome
// and per (status, bound) that the interface reports (include/dravic/
// ncx2.hpp states the domain each one leaves).
#include "dravic/ncx2.hpp"
#include "interface/domain.h"

namespace dravic {

const char* to_string(Outcome outcome) noexcept {
  switch (outcome) {
    case Outcome::solved:
      return "solved";
    case Outcome::refused_argument:
      return "refused_argument";
    case Outcome::no_solution_below:
      return "no_solution_below";
    case Outcome::no_solution_above:
      return "no_solution_above";
    case Outcome::undefined:
      return "undefined";
  }
  return "unknown outcome";
}

const char* message(const Refusal& refusal) noexcept {
  // Exact comparisons intended: the bounds are the domain's ends as set.
  const bool low = refusal.bound == 0.0;
  switch (refusal.status) {
    case 0:
      return "nothing refused";
    case kRefusedP:
      if (low) return "p (or q) refused: NaN or below 0";
      if (refusal.bound == 1.0) return "p (or q) refused: above 1";
      break;
    case kRefusedX:
      if (low) return "x refused: NaN, or below 0 for an inverse in df or nonc";
      break;
    case kRefusedDf:
      if (low) return "df refused: NaN or below 0 (0 too for an inverse)";
      if (refusal.bound == kLargestDouble) return "df refused: infinite, for an inverse";
      break;
    case kRefusedNonc:
      if (low) return "nonc refused: NaN or below 0";
      if (refusal.bound == kNoncLimit) return "nonc refused: at or above 2^32";
      break;
    default:
      break;
  }
  return "unknown refusal";
}

}  // namespace dravic
