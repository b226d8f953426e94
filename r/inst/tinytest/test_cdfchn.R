# The raw driver: one row per call, the driver's status and bound as it
# reports them, outputs only where it writes them.
source("helpers.R")

kBelowOne <- 0.9999999999999999
cases <- data.frame(
  which  = c(0,   -7,  5,   2,   2,    2,  1,  1,  1,  4),
  p      = c(0.5, 0.5, 0.5, 1,   -0.1, -1, NA, NA, NA, 0.9),
  x      = c(1,   1,   1,   NA,  NA,   NA, -1, 1,  1,  1),
  df     = c(1,   1,   1,   1,   1,    0,  1,  0,  1,  1),
  ncp    = c(0,   0,   0,   0,   0,    0,  0,  0,  -1, NA),
  status = c(-1,  -1,  -1,  -2,  -2,   -2, -4, -5, -6, 1),
  bound  = c(1,   1,   4,   kBelowOne, 0, 0, 0, 0, 0, 1e-300))
got <- cdfchn(cases$which, cases$p, cases$x, cases$df, cases$ncp)
expect_identical(names(got), c("which", "p", "q", "x", "df", "ncp", "value",
                               "status", "bound"))
expect_identical(got$status, as.integer(cases$status))
expect_identical(got$bound, cases$bound)  # exact: the driver's constants
expect_true(all(is.na(got$value)), info = "no value on a refusal or failure")
# A failed noncentrality search leaves its last trial, the range's end.
expect_identical(got$ncp[10], 10000)

# Successes: p and q for which 1, the sought value otherwise; bound unwritten.
ok <- cdfchn(1:4, p = 0.25, x = 3, df = 2, ncp = 1)
expect_identical(ok$status, rep(0L, 4))
expect_true(all(is.na(ok$bound)))
pq <- pnchisq(3, 2, 1)
expect_identical(ok$value[1], pq)  # the same cumchn_ call
expect_equal(ok$p[1] + ok$q[1], 1, tolerance = 2e-16)
expect_true(all(is.na(ok$q[2:4])), info = "q only for which 1")
expect_equal(pnchisq(ok$value[2], 2, 1), 0.25, tolerance = 1e-7)
expect_equal(pnchisq(3, ok$value[3], 1), 0.25, tolerance = 1e-7)
expect_equal(pnchisq(3, 2, ok$value[4]), 0.25, tolerance = 1e-7)

expect_identical(nrow(cdfchn(integer(0), 0.5, 1, 1, 1)), 0L)
