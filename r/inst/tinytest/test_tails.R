# Tiny tails against the project's high-precision reference
# (tools/reference_r_tails.py writes tails.csv): upper tails down to 1e-200,
# tiny lower tails, and the quantiles, degrees of freedom and
# noncentralities that produce them.
source("helpers.R")

# The library's accuracy for p and q, wherever the tail is at least 1e-300
# (df up to 1e6): 1e-13 for every noncentrality below 2^32. The
# solutions are refined to full precision: within 1e-13 relative where the
# problem is well conditioned, as these rows are (their tails move at least
# about as fast as the solved parameter).
tail_bound <- function(ncp, kind = "upper") 1e-13
solved_within <- function(got, want) {
  all(abs(got - want) <= 1e-13 * abs(want))
}

for (kind in c("upper", "lower")) {
  rows <- reference(kind)
  lower <- kind == "lower"
  got <- pnchisq(rows$x, rows$df, rows$ncp, lower.tail = lower)
  error <- abs(got - rows$want) / rows$want
  worst <- which.max(error / tail_bound(rows$ncp, kind))
  expect_true(all(error <= tail_bound(rows$ncp, kind)),
              info = sprintf("%s tails: worst %.3g at x %g, df %g, ncp %g",
                             kind, error[worst], rows$x[worst],
                             rows$df[worst], rows$ncp[worst]))
  # The log of the directly computed tail: its absolute error is the
  # tail's relative error (a log of a complement formed in R would not be).
  got_log <- pnchisq(rows$x, rows$df, rows$ncp, lower.tail = lower,
                     log.p = TRUE)
  expect_true(all(abs(got_log - log(rows$want)) <=
                    2 * tail_bound(rows$ncp, kind)),
              info = paste(kind, "tails, log scale"))
  # The log of the larger tail is log1p of minus the tiny one, about minus
  # the tiny tail itself: relative accuracy where log(1 - tiny) would be 0.
  other_log <- pnchisq(rows$x, rows$df, rows$ncp, lower.tail = !lower,
                       log.p = TRUE)
  expect_true(all(abs(other_log / log1p(-rows$want) - 1) <=
                    2 * tail_bound(rows$ncp, kind)),
              info = paste(kind, "tails, log of the other tail"))
  # The other tail is the complement, to the last place below 1.
  other <- pnchisq(rows$x, rows$df, rows$ncp, lower.tail = !lower)
  expect_true(all(abs(other - (1 - rows$want)) <= 2.3e-16),
              info = paste(kind, "tails: complement"))
}

rows <- reference("x")
for (tail in c("upper", "lower")) {
  r <- rows[rows$tail == tail, ]
  got <- qnchisq(r$target, r$df, r$ncp, lower.tail = tail == "lower")
  error <- abs(got - r$want) / r$want
  expect_true(solved_within(got, r$want),
              info = sprintf("qnchisq %s: worst %.3g at target %g, df %g, ncp %g",
                             tail, max(error), r$target[which.max(error)],
                             r$df[which.max(error)], r$ncp[which.max(error)]))
}

rows <- reference("df")
got <- nchisq_df(rows$target, rows$x, rows$ncp, lower.tail = FALSE)
expect_true(solved_within(got, rows$want), info = "nchisq_df")

rows <- reference("ncp")
got <- nchisq_ncp(rows$target, rows$x, rows$df, lower.tail = FALSE)
expect_true(solved_within(got, rows$want), info = "nchisq_ncp")

