# Solutions to the accuracy the cumulative allows, against the project's
# high-precision reference (tools/reference_r_inverses.py writes
# inverses.csv with each problem's condition number): quantiles of both
# tails over a grid, degrees of freedom and noncentralities, a
# noncentrality beyond the driver's range and a log target far below the
# double range.
source("helpers.R")

ref <- read.csv("inverses.csv", comment.char = "#", stringsAsFactors = FALSE)

# The cumulative's relative accuracy (the library's stated bound, 1e-13 for
# every ncp below 2^32), and the bound of a solution: 1e-13 relative, or 4 units
# of the conditioning limit (the cumulative's accuracy times the condition
# number |p / (v dp/dv)|) where the problem is ill-conditioned.
cumulative_accuracy <- function(ncp) 1e-13
solve_row <- function(r) {
  lower <- r$tail == "lower"
  log.p <- r$log_p == 1
  switch(r$kind,
         x = qnchisq(r$target, r$df, r$ncp, lower.tail = lower, log.p = log.p),
         df = nchisq_df(r$target, r$x, r$ncp, lower.tail = lower, log.p = log.p),
         ncp = nchisq_ncp(r$target, r$x, r$df, lower.tail = lower, log.p = log.p))
}
got <- vapply(seq_len(nrow(ref)), function(i) solve_row(ref[i, ]), 0)
ncp_of <- ifelse(ref$kind == "ncp", ref$want, ref$ncp)
bound <- pmax(1e-13, 4 * cumulative_accuracy(ncp_of) * ref$condition)
error <- abs(got - ref$want) / ref$want
worst <- which.max(error / bound)
expect_true(all(error <= bound), info = sprintf(
  "worst: %s of %s tail %g, error %.3g against %.3g", ref$kind[worst], ref$tail[worst],
  ref$target[worst], error[worst], bound[worst]))

# The examples: qchisq's own answer in the body, tiny quantiles that the
# searches' absolute tolerance of 1e-50 hid, and the ends of the ranges.
expect_equal(qnchisq(0.95, 2), qchisq(0.95, 2), tolerance = 1e-15)
expect_equal(qnchisq(0.5, 0.01), 7.0166677652356e-61, tolerance = 1e-12)
expect_equal(qnchisq(1e-300, 5), 3.2334077805832e-120, tolerance = 1e-12)
expect_true(is.finite(nchisq_ncp(0.025, 15000, 1)))
# At 1e20 degrees of freedom the searches' relative tolerance spans 70
# standard deviations; the refined quantile is the normal one to the last
# bits (the Wilson-Hilferty cube root is exact to O(1/df) there).
h <- 2 / (9 * 1e20)
expect_equal(qnchisq(0.4, 1e20, 0, lower.tail = FALSE),
             1e20 * (1 - h + qnorm(0.4, lower.tail = FALSE) * sqrt(h))^3, tolerance = 1e-15)
ncp <- nchisq_ncp_for_power(1e7, 0.8)
expect_true(is.finite(ncp) && ncp > 1e4)
expect_equal(nchisq_power(1e7, ncp), 0.8, tolerance = 1e-12)

# Power from refined critical values: pchisq(qchisq()) of base R agrees.
crit <- qchisq(0.05, 3, lower.tail = FALSE)
for (ncp in c(1, 5, 20)) {
  expect_equal(nchisq_power(3, ncp), pchisq(crit, 3, ncp, lower.tail = FALSE),
               tolerance = 1e-12)
}
