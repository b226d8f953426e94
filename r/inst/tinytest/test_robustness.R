# No valid call stops with an error, and one element never costs another
# its value: calls that once failed, each against its value or its limit,
# then random vectors mixing finite, huge, tiny, negative, zero, infinite, NA
# and NaN arguments for every exported function with both tails and both
# scales, each call against the same elements one at a time.
# DRAVIC_PROPERTY_VECTORS sets the number of random vectors (default 1000).
source("helpers.R")

rows <- list(
  list(name = "upper log tail at x = Inf",
       got = pnchisq(Inf, 3, 10, lower.tail = FALSE, log.p = TRUE), want = -Inf),
  list(name = "upper log tails, one of them at Inf",
       got = pnchisq(c(1, Inf), 3, 10, lower.tail = FALSE, log.p = TRUE),
       want = c(log(pnchisq(1, 3, 10, lower.tail = FALSE)), -Inf)),
  list(name = "lower log tail below the support",
       got = pnchisq(-1, 3, 10, log.p = TRUE), want = -Inf),
  list(name = "lower log tails, one below the support",
       got = pnchisq(c(-1, 5), 3, 10, log.p = TRUE), want = c(-Inf, log(pnchisq(5, 3, 10)))),
  # At the smallest double only the j = 0 term of the mixture counts, and
  # of the central series only its first term (the rest is 1e-324 of it):
  # log P = -lambda + a log(x/2) - lgamma(a + 1).
  list(name = "lower log tail at the smallest double",
       got = pnchisq(4.9406564584124654e-324, 3, 10, log.p = TRUE),
       want = -5 + 1.5 * (log(4.9406564584124654e-324) - log(2)) - lgamma(2.5)),
  list(name = "power at level 0 on the log scale",
       got = nchisq_power(3, 10, -Inf, log.p = TRUE), want = -Inf),
  list(name = "a lower quantile below the smallest double is 0",
       got = qnchisq(c(-1e5, -2000), 3, 10, log.p = TRUE), want = c(0, 0))
)
for (row in rows) expect_equal(row$got, row$want, tolerance = 1e-12, info = row$name)
# The log lower tail is finite (and rising) down to the smallest double.
tiny <- c(4.9406564584124654e-324, 1e-320, 1e-310, 1e-300, 1e-100)
low <- pnchisq(tiny, 3, 10, log.p = TRUE)
expect_true(all(is.finite(low)) && all(diff(low) > 0))

# A zero-length result carries no attributes, as stats gives it; in the
# central form (no ncp) a zero-length first argument keeps its own, as
# stats' pchisq(q, df) does.
empty <- c(a = 1)[0]
for (f in list(pnchisq, qnchisq, dnchisq)) {
  expect_identical(attributes(f(empty, 3, 1)), attributes(pchisq(empty, 3, 1)))
  expect_identical(attributes(f(1, empty, 1)), attributes(pchisq(1, empty, 1)))
  expect_identical(attributes(f(empty, 3)), attributes(pchisq(empty, 3)))
  expect_identical(attributes(f(1, empty)), attributes(pchisq(1, empty)))
}
expect_null(attributes(nchisq_df(empty, 1, 1)))
expect_null(attributes(nchisq_power(empty, 1)))

# Random vectors: every call gives a result of the right length, and its
# elements are those of the calls one element at a time (identical values,
# NA and NaN alike).
pool <- list(
  x = c(0.5, 3, 30, 300, 1e300, 1.7e308, 1e-300, 5e-324, -1, 0, Inf, -Inf, NA, NaN),
  df = c(0.01, 1, 3, 50, 1e5, 1e300, 1e-300, -1, 0, Inf, NA, NaN),
  ncp = c(0.5, 10, 200, 1e-300, 0, -1, 1e300, Inf, NA, NaN),
  p = c(0.05, 0.5, 0.95, 1e-300, 0, 1, -1, 2, Inf, NA, NaN),
  log_p = c(-0.1, -3, -1e3, -1e5, 0, -Inf, 1, NA, NaN))
draw <- function(kind, n, log = FALSE) {
  values <- pool[[if (kind == "p" && log) "log_p" else kind]]
  finite <- values[is.finite(values)]
  v <- sample(values, n, replace = TRUE)
  # Half of the finite draws moved a little, so values repeat less.
  jiggle <- is.finite(v) & v > 0 & v < 1e300 & stats::runif(n) < 0.5
  v[jiggle] <- v[jiggle] * stats::runif(sum(jiggle), 0.5, 1.5)
  if (kind == "p" && !log) v[jiggle] <- pmin(v[jiggle], 1)
  if (kind == "p" && log) v[jiggle] <- -abs(v[jiggle])
  v
}
calls <- list(
  pnchisq = function(n, lt, lg) list(q = draw("x", n), df = draw("df", n), ncp = draw("ncp", n),
                                    lower.tail = lt, log.p = lg),
  qnchisq = function(n, lt, lg) list(p = draw("p", n, lg), df = draw("df", n),
                                    ncp = draw("ncp", n), lower.tail = lt, log.p = lg),
  dnchisq = function(n, lt, lg) list(x = draw("x", n), df = draw("df", n), ncp = draw("ncp", n),
                                    log = lg),
  nchisq_df = function(n, lt, lg) list(p = draw("p", n, lg), x = draw("x", n),
                                      ncp = draw("ncp", n), lower.tail = lt, log.p = lg),
  nchisq_ncp = function(n, lt, lg) list(p = draw("p", n, lg), x = draw("x", n),
                                       df = draw("df", n), lower.tail = lt, log.p = lg),
  nchisq_power = function(n, lt, lg) list(df = draw("df", n), ncp = draw("ncp", n),
                                         alpha = draw("p", n, lg), log.p = lg),
  nchisq_ncp_for_power = function(n, lt, lg) list(df = draw("df", n), power = draw("p", n, lg),
                                                 alpha = draw("p", n, lg), log.p = lg),
  cdfchn = function(n, lt, lg) list(which = sample(c(1:4, 0, NA), n, replace = TRUE),
                                    p = draw("p", n), x = draw("x", n), df = draw("df", n),
                                    ncp = draw("ncp", n)))
vectorised <- function(f, args) {
  if (identical(f, "cdfchn")) unlist(do.call(cdfchn, args)[c("p", "q", "x", "df", "ncp", "status")])
  else do.call(f, args)
}
quiet <- function(expr) suppressWarnings(tryCatch(expr, error = function(e) e))
vectors <- as.integer(Sys.getenv("DRAVIC_PROPERTY_VECTORS", "1000"))
set.seed(20261225)
failures <- character()
for (k in seq_len(vectors)) {
  f <- names(calls)[(k - 1L) %% length(calls) + 1L]
  lt <- stats::runif(1) < 0.5
  lg <- stats::runif(1) < 0.5
  n <- sample(1:6, 1)
  args <- calls[[f]](n, lt, lg)
  whole <- quiet(vectorised(f, args))
  one <- lapply(seq_len(n), function(i) {
    quiet(vectorised(f, lapply(args, function(a) if (length(a) == n) a[i] else a)))
  })
  broken <- inherits(whole, "error") || any(vapply(one, inherits, TRUE, "error"))
  if (!broken) {
    if (f == "cdfchn") {
      # Column by column, as the whole call's columns are unlisted.
      single <- unlist(lapply(seq_len(6), function(col) vapply(one, function(o) o[[col]], 0)))
    } else {
      single <- unlist(one)
    }
    whole <- unname(whole)
    single <- unname(single)
    broken <- length(whole) != (if (f == "cdfchn") 6L * n else n) ||
      length(whole) != length(single) || !identical(is.na(whole), is.na(single)) ||
      !identical(is.nan(whole), is.nan(single)) ||
      !identical(whole[!is.na(whole)], single[!is.na(single)])
  }
  if (broken) failures <- c(failures, paste(f, deparse(args, width.cutoff = 500L), collapse = " "))
}
expect_true(length(failures) == 0L,
            info = sprintf("%d of %d random vectors failed; first: %s", length(failures), vectors,
                           if (length(failures)) failures[1] else ""))
