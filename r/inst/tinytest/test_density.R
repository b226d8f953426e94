# The density against the project's high-precision reference
# (tools/reference_r_density.py writes density.csv from the Bessel form of
# the density, independent of the mixture the package sums), from the far
# lower tail to log densities of -1e5.
source("helpers.R")

ref <- read.csv("density.csv", comment.char = "#")

# Relative error 1e-13 where the density is above 1e-222 (log f above -512);
# below, one unit of rounding of log f itself is 1.1e-13 of the density, so
# the bound there is 1.5e-13 down to 1e-300.
shown <- ref$log_density > log(1e-300)
want <- exp(ref$log_density[shown])
got <- dnchisq(ref$x[shown], ref$df[shown], ref$ncp[shown])
error <- abs(got - want) / want
bound <- ifelse(ref$log_density[shown] > -512, 1e-13, 1.5e-13)
worst <- which.max(error / bound)
expect_true(all(error <= bound),
            info = sprintf("density: worst %.3g at x %g, df %g, ncp %g", error[worst],
                           ref$x[shown][worst], ref$df[shown][worst], ref$ncp[shown][worst]))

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
expect_identical(dnchisq(c(2, 5), 3), dchisq(c(2, 5), 3))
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
