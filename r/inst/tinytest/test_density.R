# The density against the project's high-precision reference
# (tools/reference_r_density.py writes density.csv from the Bessel form of
# the density, independent of the mixture the package sums, and from the
# closed form at ncp = 0): a grid from the far lower tail to log densities
# of -1e5, central densities up to df 1e6 and a random sample of df up to
# 1e6 and ncp up to 1e4.
source("helpers.R")

ref <- read.csv("density.csv", comment.char = "#", stringsAsFactors = FALSE)

# Relative error 1e-13, or 2.5 units of rounding (2^-52) of |log f| where
# that is larger (from densities below about 1e-78; 3.8e-13 at 1e-300): a
# density this small is exp of a log whose own rounding is that large.
shown <- ref$log_density > log(1e-300)
want <- exp(ref$log_density[shown])
got <- dnchisq(ref$x[shown], ref$df[shown], ref$ncp[shown])
error <- abs(got - want) / want
bound <- pmax(1e-13, 2.5 * 2^-52 * abs(ref$log_density[shown]))
worst <- which.max(error / bound)
expect_true(all(error <= bound),
            info = sprintf("density: worst %.3g at x %g, df %g, ncp %g", error[worst],
                           ref$x[shown][worst], ref$df[shown][worst], ref$ncp[shown][worst]))
for (set in c("central", "sample")) {
  s <- ref$set[shown] == set
  expect_true(any(s) && all(error[s] <= bound[s]), info = set)
}

# No jump between ncp = 0 and the next noncentralities up: base R's
# dchisq (df up to 100) and the central term in deviation form above it
# agree with the mixture's limit to within the bound, as at
# x = 493525.45, df = 466190.19, where dchisq is off by 2.2e-11.
central <- shown & ref$ncp == 0
for (ncp in c(1e-300, 1e-20)) {
  step <- dnchisq(ref$x[central], ref$df[central], ncp) /
    dnchisq(ref$x[central], ref$df[central], 0) - 1
  expect_true(all(abs(step) <= 2e-13), info = sprintf("jump to ncp %g: %.3g", ncp,
                                                     max(abs(step))))
}
far <- ref[ref$set == "central" & ref$x == 493525.45345677354, ]
expect_true(nrow(far) == 1L && abs(dnchisq(far$x, far$df, 0) / exp(far$log_density) - 1) <= 1e-13)

# On the log scale every row, far below the double range too: 1e-13
# relative to |log f| (or absolute where |log f| < 1).
got_log <- dnchisq(ref$x, ref$df, ref$ncp, log = TRUE)
expect_true(all(abs(got_log - ref$log_density) <=
                  1e-13 * pmax(1, abs(ref$log_density))))
expect_true(all(is.finite(got_log)))

# Cases where base R's density is far off (1.92e-101 here) or where the
# mixture meets its ends: a density at 0 is infinite below df = 2, e^-lambda / 2 at df = 2 and 0
# above, and ncp = 0 is the central density.
expect_equal(dnchisq(983.058, 4, 100), 3.4047029171196e-101, tolerance = 1e-12)
expect_equal(dnchisq(c(0, 0, 0), c(1, 2, 3), 2), c(Inf, exp(-1) / 2, 0))
expect_equal(dnchisq(c(2, 5), 3), dchisq(c(2, 5), 3), tolerance = 1e-14)
# At a subnormal x the density is still the value: x^(df/2 - 1) survives.
expect_equal(dnchisq(5e-324, 3, c(0, 1e-300)),
             rep(sqrt(5e-324) / sqrt(2) / (2 * gamma(1.5)), 2), tolerance = 1e-13)
expect_identical(dnchisq(c(-1, Inf), 3, 2), c(0, 0))
expect_identical(dnchisq(c(-1, Inf), 3, 2, log = TRUE), c(-Inf, -Inf))

# R's conventions: recycling, NA and NaN, one warning for invalid values,
# names kept.
v <- run(dnchisq(c(a = 1, b = 2, c = NA), c(3, -1, 3), 2))
expect_identical(names(v$value), c("a", "b", "c"))
expect_true(is.nan(v$value[["b"]]) && is.na(v$value[["c"]]))
expect_identical(v$warnings, "NaNs produced")
# log is read as stats reads it: 0 is FALSE.
expect_identical(dnchisq(2, 3, 2, log = 0), dnchisq(2, 3, 2))

# Random numbers are base R's generator.
set.seed(11)
a <- rnchisq(5, 3, 2)
set.seed(11)
expect_identical(a, rchisq(5, 3, 2))
