// A cheap bound that settles a search value of the distribution driver
// without evaluating the mixture.
#ifndef DRAVIC_DRIVER_TAIL_BOUND_H
#define DRAVIC_DRIVER_TAIL_BOUND_H

#include <optional>

namespace dravic {

// noncentral_cumulative(x, df, nonc).p - target where a Chernoff bound proves its value
// (see tail_bound.cpp); nothing where it does not.
std::optional<double> settled_search_value(double x, double df, double nonc,
                                           double target) noexcept;

}  // namespace dravic

#endif
