# Edge cases where a plain R layer over the library goes wrong, against the
# project's high-precision reference (tools/reference_r_cases.py writes
# cases.csv) or against exact values: zero degrees of freedom, searches
# whose tail is absorbed in rounding, targets reached only in a limit, huge
# degrees of freedom, and the level of the power helpers.
source("helpers.R")

rows <- read.csv("cases.csv", comment.char = "#", stringsAsFactors = FALSE)
row_of <- function(kind) rows[rows$kind == kind, ]

# df = 0: the point mass exp(-ncp/2) at 0 and the mixture beyond it, in both
# tails (the library's accuracy for ncp up to 100: 1e-13).
for (kind in c("lower0", "upper0")) {
  r <- row_of(kind)
  got <- pnchisq(r$x, 0, r$ncp, lower.tail = kind == "lower0")
  expect_true(max_rel_error(got, r$want) <= 1e-13, info = paste("df = 0,", kind))
}
expect_equal(pnchisq(c(1, 10), 0, 2), c(0.5301304, 0.9766501), tolerance = 1e-7,
             info = "the values stats gives at df = 0")
# The quantile at df = 0 beyond the mass is the continuous part's; the
# noncentrality's inverse takes df > 0 (the interface's domain): at df = 0
# it gives NaN with the warning.
q0 <- run(qnchisq(0.5, 0, 2))
expect_identical(length(q0$warnings), 0L)
expect_equal(pnchisq(q0$value, 0, 2), 0.5, tolerance = 1e-13)
got <- run(nchisq_ncp(0.5, 1, 0))
expect_true(is.nan(got$value))
expect_identical(got$warnings, "NaNs produced")

# A solution beyond the driver's range: at x = 12000, df = 1 the upper
# tail is 6.8e-22 at ncp = 10000 (reference), absorbed against a target of
# 0.1 at both ends of the driver's range; the search goes on above it and
# finds the solution (about 11721), for either way of giving the target.
far <- row_of("upper")
expect_true(far$want < 0.1 && pnchisq(12000, 1, 1e4, lower.tail = FALSE) < 0.1)
for (got in list(run(nchisq_ncp(0.9, x = 12000, df = 1)),
                 run(nchisq_ncp(0.1, x = 12000, df = 1, lower.tail = FALSE)))) {
  expect_equal(length(got$warnings), 0L)
  expect_true(got$value > 11000 && got$value < 12000)
  # The tail moves 540 times as fast as the noncentrality here (relative
  # to each), so a solution right to 2e-15 gives the tail back to 1e-12.
  expect_equal(pnchisq(12000, 1, got$value, lower.tail = FALSE), 0.1, tolerance = 1e-10)
}
# Beyond the largest noncentrality served (just below 2^32) the tail is
# absorbed at both ends again: the warning takes its direction from the
# tail's monotonicity and says above.
got <- run(nchisq_ncp(0.1, x = 1e10, df = 1, lower.tail = FALSE))
expect_true(is.nan(got$value))
expect_true(grepl("the noncentrality would lie above 4294967296$", got$warnings[1]),
            info = got$warnings[1])
# A lower tail that is too large at ncp = 0 still points below.
got <- run(nchisq_ncp(0.99, x = 1, df = 1))
expect_true(grepl("would lie below 0$", got$warnings[1]))

# Targets reached only in a limit: a lower tail of 0 needs an unbounded
# noncentrality or df, a power of 1 an unbounded noncentrality. No finite
# value in the range solves them: NaN, with the warning that says above.
limits <- list(
  list(name = "nchisq_ncp, lower tail 0", got = run(nchisq_ncp(0, x = c(1, 10, 100), df = 3))),
  list(name = "nchisq_ncp, upper tail 1", got = run(nchisq_ncp(1, 10, 3, lower.tail = FALSE))),
  list(name = "nchisq_df, lower tail 0", got = run(nchisq_df(0, 10, 2))),
  list(name = "nchisq_ncp_for_power, power 1", got = run(nchisq_ncp_for_power(3, power = 1))))
for (case in limits) {
  expect_true(all(is.nan(case$got$value)), info = case$name)
  expect_true(length(case$got$warnings) == 1L && grepl("would lie above", case$got$warnings),
              info = case$name)
}

# Huge degrees of freedom: the median of chi2_df is df (1 - 2/(9 df))^3 +
# O(1/df), which is 1e300 itself at df = 1e300.
median <- run(qnchisq(0.5, 1e300))
expect_identical(median$warnings, character())
expect_true(is.finite(median$value) && abs(median$value / 1e300 - 1) <= 1e-8)

# The level of the power helpers at noncentrality 0 is alpha, to within what
# one step between neighbouring doubles of the critical value moves the tail
# (at df = 1e16 the doubles are 2 apart against a spread of 1.4e8).
for (df in c(1, 1e6, 1e14, 1e16)) {
  alpha <- 0.05
  crit <- qchisq(alpha, df, lower.tail = FALSE)
  step <- 2 * dnorm(qnorm(alpha)) * (crit * 2^-52) / sqrt(2 * df)
  level <- nchisq_power(df, 0, alpha)
  expect_true(abs(level - alpha) <= max(step, 1e-15),
              info = sprintf("level at df %g: %.17g", df, level))
}

# Attributes as stats keeps them: all of the first full-length argument's.
x <- ts(1:3, start = 2000)
for (got in list(pnchisq(x, 3), pnchisq(2, x), qnchisq(x / 4, 3, 1))) {
  expect_true(inherits(got, "ts"))
  expect_identical(tsp(got), tsp(x))
}
expect_identical(attributes(pnchisq(x, 3)), attributes(pchisq(x, 3)))
m <- matrix(1:4, 2, dimnames = list(c("a", "b"), c("c", "d")))
expect_identical(attributes(pnchisq(m, 3, 1)), attributes(pchisq(m, 3, 1)))

# lower.tail and log.p read as stats reads them: the same tail and scale for
# every value that stats accepts.
flags <- list(0, 1L, 0.5, 2, NA, c(FALSE, TRUE), "0", "TRUE")
for (flag in flags) {
  want <- suppressWarnings(pchisq(3, 2, 1, lower.tail = flag))
  got <- suppressWarnings(pnchisq(3, 2, 1, lower.tail = flag))
  expect_equal(got, want, tolerance = 1e-12, info = deparse(flag))
  want <- suppressWarnings(pchisq(3, 2, 1, log.p = flag))
  got <- suppressWarnings(pnchisq(3, 2, 1, log.p = flag))
  expect_equal(got, want, tolerance = 1e-12, info = deparse(flag))
  want <- suppressWarnings(qchisq(0.25, 2, 1, lower.tail = flag))
  got <- suppressWarnings(qnchisq(0.25, 2, 1, lower.tail = flag))
  expect_equal(got, want, tolerance = 1e-7, info = deparse(flag))
}
expect_equal(nchisq_ncp(0.25, 3, 2, lower.tail = 0),
             nchisq_ncp(0.25, 3, 2, lower.tail = FALSE))
