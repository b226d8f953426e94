# R's distribution-function conventions, for every vectorised function:
# recycling, zero length, NA and NaN, invalid values (NaN and one warning
# per call, never an error), shapes, and the warnings of failed searches.
source("helpers.R")

p1 <- function(q, df, ncp) pnchisq(q, df, ncp)  # one element at a time
nan_warning <- "^NaNs produced$"

cases <- list(
  list(name = "pnchisq recycles to the longest argument",
       got = run(pnchisq(c(1, 2, 3), 3, c(1, 2))),
       want = c(p1(1, 3, 1), p1(2, 3, 2), p1(3, 3, 1)), warns = character()),
  list(name = "pnchisq of a zero-length argument",
       got = run(pnchisq(1, numeric(0), 2)), want = numeric(0),
       warns = character()),
  list(name = "pnchisq: NA gives NA and NaN gives NaN, silently",
       got = run(pnchisq(c(NA, NaN, 2, 2), c(3, 3, NA, NaN), 1)),
       want = c(NA, NaN, NA, NaN), warns = character()),
  list(name = "pnchisq: invalid df, one warning, others computed (df = Inf: the limit 0)",
       got = run(pnchisq(2, c(-1, 0, 3, Inf), 1)),
       want = c(NaN, p1(2, 0, 1), p1(2, 3, 1), 0), warns = nan_warning),
  list(name = "pnchisq: invalid ncp (negative, infinite, 2^32)",
       got = run(pnchisq(2, 3, c(-1, Inf, 2^32, 1))),
       want = c(NaN, NaN, NaN, p1(2, 3, 1)), warns = nan_warning),
  list(name = "pnchisq at the ends of the support",
       got = run(pnchisq(c(-1, 0, Inf), 3, 2)), want = c(0, 0, 1),
       warns = character()),
  list(name = "pnchisq upper tail at the ends of the support",
       got = run(pnchisq(c(-1, Inf), 3, 2, lower.tail = FALSE)),
       want = c(1, 0), warns = character()),
  list(name = "pnchisq log scale at the ends",
       got = run(pnchisq(c(0, Inf), 3, 2, log.p = TRUE)),
       want = c(-Inf, 0), warns = character()),
  list(name = "qnchisq: p outside [0, 1] is NaN with one warning",
       got = run(qnchisq(c(-0.1, 1.1, NA, 0), 3, 2)),
       want = c(NaN, NaN, NA, 0), warns = nan_warning),
  list(name = "qnchisq: positive log probabilities are invalid",
       got = run(qnchisq(c(0.1, -Inf, 0), 3, 2, log.p = TRUE)),
       want = c(NaN, 0, Inf), warns = nan_warning),
  list(name = "qnchisq at probabilities 0 and 1, both tails",
       got = run(c(qnchisq(c(0, 1), 3, 2), qnchisq(c(0, 1), 3, 2, FALSE))),
       want = c(0, Inf, Inf, 0), warns = character()),
  list(name = "nchisq_df: invalid x and ncp, missing p",
       got = run(nchisq_df(c(0.5, 0.5, NA), c(-1, 5, 5), c(1, -1, 1))),
       want = c(NaN, NaN, NA), warns = nan_warning),
  list(name = "nchisq_ncp: invalid x and df, zero length",
       got = run(c(nchisq_ncp(0.5, c(Inf, 5), c(1, -1)),
                   nchisq_ncp(numeric(0), 5, 1))),
       want = c(NaN, NaN), warns = nan_warning),
  list(name = "nchisq_ncp: no noncentrality below 0, one warning for two",
       got = run(nchisq_ncp(c(0.9, 0.95, 2), x = 1, df = 1)),
       want = c(NaN, NaN, NaN),
       warns = c(nan_warning,
                 "for 2 elements: the noncentrality would lie below 0$")),
  list(name = "nchisq_ncp: none below 2^32",
       got = run(nchisq_ncp(1e-10, x = 1e10, df = 1)),
       want = NaN, warns = "for 1 element: the noncentrality would lie above 4294967296$"),
  list(name = "nchisq_df: at x = 0 the tail does not depend on df",
       got = run(nchisq_df(0.5, x = 0, ncp = 1)),
       want = NaN, warns = nan_warning),
  list(name = "nchisq_df: none within (1e-300, 1e300)",
       got = run(nchisq_df(0, x = 10, ncp = 2)),
       want = NaN, warns = "the degrees of freedom would lie above 1e\\+300$"),
  list(name = "nchisq_power: alpha outside [0, 1], recycling",
       got = run(nchisq_power(3, c(0, 5), c(-0.5, 0.05, 1.5, 0.05))),
       want = c(NaN, nchisq_power(3, 5), NaN, nchisq_power(3, 5)),
       warns = nan_warning),
  list(name = "nchisq_power at level 0 and 1",
       got = run(nchisq_power(3, 5, c(0, 1))), want = c(0, 1),
       warns = character()),
  list(name = "nchisq_ncp_for_power: power equal to, below the level",
       got = run(nchisq_ncp_for_power(3, c(0.05, 0.01, NA))),
       want = c(0, NaN, NA),
       warns = "for 1 element: the noncentrality would lie below 0$")
)

for (case in cases) {
  got <- case$got
  expect_identical(is.na(got$value), is.na(case$want), info = case$name)
  expect_identical(is.nan(got$value), is.nan(case$want), info = case$name)
  known <- !is.na(case$want)
  expect_equal(got$value[known], case$want[known], tolerance = 1e-15,
               info = case$name)
  expect_equal(length(got$warnings), length(case$warns), info = case$name)
  for (pattern in case$warns)
    expect_true(any(grepl(pattern, got$warnings)), info = case$name)
}

# Shapes: the result takes names and dimensions from the first full-length
# argument.
m <- matrix(1:6, 2, dimnames = list(c("a", "b"), NULL))
expect_identical(dim(pnchisq(m, 3, 1)), c(2L, 3L))
expect_identical(dimnames(qnchisq(m / 10, 3, 1)), dimnames(m))
expect_identical(names(pnchisq(2, c(one = 1, two = 2), 1)), c("one", "two"))

# Non-numeric arguments are errors, as in R.
expect_error(pnchisq("1", 3), "Non-numeric argument to mathematical function")
