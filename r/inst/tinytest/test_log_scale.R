# Log-scale tails beyond the range of doubles, against the project's
# high-precision reference (tools/reference_r_log_tails.py writes
# log_tails.csv): both tails down to log values of -1e5 with ncp from 0 to
# 1e4, their quantiles from log targets, and log.p on the parameter
# solvers and the power functions.
source("helpers.R")

ref <- read.csv("log_tails.csv", comment.char = "#", stringsAsFactors = FALSE)
lower <- ref$tail == "lower"

got <- ifelse(lower,
              pnchisq(ref$x, ref$df, ref$ncp, lower.tail = TRUE, log.p = TRUE),
              pnchisq(ref$x, ref$df, ref$ncp, lower.tail = FALSE, log.p = TRUE))
error <- abs(got - ref$log_value) / abs(ref$log_value)
worst <- which.max(error)
expect_true(all(error <= 1e-12), info = sprintf(
  "log tails: worst %.3g at %s x %g df %g ncp %g", error[worst], ref$tail[worst],
  ref$x[worst], ref$df[worst], ref$ncp[worst]))

# Quantiles from the log targets: the problem's condition number for a
# log target is |log p| / (x |d log p / dx|), about 1 in the upper tail
# and |log p| / a in the lower one, so 1e-12 relative holds.
upper <- !lower
x_up <- qnchisq(ref$log_value[upper], ref$df[upper], ref$ncp[upper], lower.tail = FALSE,
                log.p = TRUE)
expect_true(all(abs(x_up / ref$x[upper] - 1) <= 1e-12),
            info = sprintf("upper quantiles: worst %.3g", max(abs(x_up / ref$x[upper] - 1))))
x_low <- qnchisq(ref$log_value[lower], ref$df[lower], ref$ncp[lower], log.p = TRUE)
cond <- abs(ref$log_value[lower]) / (ref$df[lower] / 2)
expect_true(all(abs(x_low / ref$x[lower] - 1) <= 1e-12 * pmax(1, cond)))

# The example: a log target of -800 on 1 df.
expect_equal(qnchisq(-800, 1, lower.tail = FALSE, log.p = TRUE), 1592.1743072672, tolerance = 1e-12)

# log.p on the parameter solvers and the power functions: round trips
# through log targets beyond the double range.
d <- nchisq_df(-1000, 10, 3, log.p = TRUE)
expect_equal(pnchisq(10, d, 3, log.p = TRUE), -1000, tolerance = 1e-12)
n <- nchisq_ncp(-2000, 5000, 3, lower.tail = FALSE, log.p = TRUE)
expect_equal(pnchisq(5000, 3, n, lower.tail = FALSE, log.p = TRUE), -2000, tolerance = 1e-12)
expect_equal(nchisq_power(3, 10, log(0.05), log.p = TRUE), log(nchisq_power(3, 10)),
             tolerance = 1e-13)
lp <- nchisq_power(3, 40, log(1e-320), log.p = TRUE)
expect_true(is.finite(lp) && lp < log(1e-100))
expect_equal(nchisq_ncp_for_power(3, lp, log(1e-320), log.p = TRUE), 40, tolerance = 1e-11)

# Deep log targets at a large noncentrality, where the probability is 0 as
# a double (Newton's iteration on the interface's log tail): each answer
# gives the target back within what its conditioning allows (the log tail
# moves about 7e2 times as fast as x, relative to each, here).
for (upper in c(FALSE, TRUE)) {
  x <- qnchisq(-1000, 10, 1e9, lower.tail = !upper, log.p = TRUE)
  expect_equal(pnchisq(x, 10, 1e9, lower.tail = !upper, log.p = TRUE), -1000,
               tolerance = 1e-12, info = paste("quantile at ncp 1e9, upper", upper))
  n <- nchisq_ncp(-1000, x, 10, lower.tail = !upper, log.p = TRUE)
  expect_equal(n, 1e9, tolerance = 1e-12, info = paste("ncp at 1e9, upper", upper))
}
