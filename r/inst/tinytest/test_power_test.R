# The power-analysis interface: one argument solved for, a "power.htest"
# result, agreement with the pwr package where it is installed, and the
# power achieved at the N found against an independent evaluation with base
# R's central quantile and noncentral distribution function.
source("helpers.R")

r <- power_chisq_test(w = 0.3, df = 3, power = 0.8)
expect_inherits(r, "power.htest")
expect_identical(r$method, "Chi squared power calculation")
expect_true(any(grepl("N = 121.1396", capture.output(print(r)), fixed = TRUE)))

grid <- expand.grid(w = c(0.1, 0.3, 0.5), df = c(1, 3, 10), power = c(0.5, 0.8, 0.95),
                    sig.level = c(0.01, 0.05))
achieved <- numeric(nrow(grid))
for (i in seq_len(nrow(grid))) {
  g <- grid[i, ]
  n <- power_chisq_test(w = g$w, df = g$df, power = g$power, sig.level = g$sig.level)$N
  crit <- qchisq(g$sig.level, g$df, lower.tail = FALSE)
  achieved[i] <- pchisq(crit, g$df, ncp = n * g$w^2, lower.tail = FALSE) - g$power
  # Each solved argument gives back the others.
  back <- power_chisq_test(w = g$w, N = n, df = g$df, sig.level = g$sig.level)$power
  expect_equal(back, g$power, tolerance = 1e-12)
  w_back <- power_chisq_test(N = n, df = g$df, power = g$power, sig.level = g$sig.level)$w
  expect_equal(w_back, g$w, tolerance = 1e-12)
  a_back <- power_chisq_test(w = g$w, N = n, df = g$df, power = g$power,
                             sig.level = NULL)$sig.level
  expect_equal(a_back, g$sig.level, tolerance = 1e-10)
}
expect_true(max(abs(achieved)) <= 1e-9, info = sprintf("worst %.3g", max(abs(achieved))))

if (requireNamespace("pwr", quietly = TRUE)) {
  for (i in seq_len(nrow(grid))) {
    g <- grid[i, ]
    ours <- power_chisq_test(w = g$w, df = g$df, power = g$power, sig.level = g$sig.level)
    theirs <- pwr::pwr.chisq.test(w = g$w, df = g$df, power = g$power,
                                  sig.level = g$sig.level)
    # pwr solves with uniroot's default tolerance, about 1.2e-4 in N.
    expect_equal(ours$N, theirs$N, tolerance = 1e-5)
    expect_equal(power_chisq_test(w = g$w, N = 50, df = g$df, sig.level = g$sig.level)$power,
                 pwr::pwr.chisq.test(w = g$w, N = 50, df = g$df, sig.level = g$sig.level)$power,
                 tolerance = 1e-10)
  }
}

# Exactly one unknown, and arguments in their domains.
expect_error(power_chisq_test(w = 0.3, df = 3), "exactly one")
expect_error(power_chisq_test(w = 0.3, N = 10, df = 3, power = 0.8), "exactly one")
expect_error(power_chisq_test(w = 0.3, N = 10, power = 0.8), "'df' must be given")
expect_error(power_chisq_test(w = -1, df = 3, power = 0.8), "'w' must be positive")
expect_error(power_chisq_test(w = 0.3, df = 3, power = 1), "strictly between 0 and 1")
expect_error(power_chisq_test(w = 0.3, df = 3, power = 0.01), "must exceed 'sig.level'")

# Vectors, as pwr.chisq.test takes them: each element solved on its own,
# recycled against the scalars.
v <- power_chisq_test(w = c(0.1, 0.3, 0.5), df = 3, power = 0.8)
expect_equal(v$N, vapply(c(0.1, 0.3, 0.5), function(w)
  power_chisq_test(w = w, df = 3, power = 0.8)$N, 0), tolerance = 0)
expect_identical(v$df, c(3, 3, 3))
p <- power_chisq_test(w = 0.3, N = c(50, 100), df = c(1, 3))
expect_identical(p$power, c(power_chisq_test(w = 0.3, N = 50, df = 1)$power,
                            power_chisq_test(w = 0.3, N = 100, df = 3)$power))
if (requireNamespace("pwr", quietly = TRUE)) {
  theirs <- pwr::pwr.chisq.test(w = 0.3, N = c(50, 100), df = 3)$power
  expect_equal(power_chisq_test(w = 0.3, N = c(50, 100), df = 3)$power, theirs,
               tolerance = 1e-10)
}
expect_error(power_chisq_test(w = c(0.3, -1), df = 3, power = 0.8), "'w' must be positive")
# A warning of the computation names the user's call: at N = 5e9 and w = 1
# the noncentrality N w^2 lies above the 2^32 the distribution serves, so
# the power is NaN with a warning.
got <- tryCatch(power_chisq_test(w = 1, N = 5e9, df = 3), warning = function(w) w)
expect_inherits(got, "warning")
expect_identical(conditionCall(got)[[1L]], as.name("power_chisq_test"))
f <- function() power_chisq_test(w = 0.3, df = 3, power = 0.8, sig.level = c(0.05, 2))
err <- tryCatch(f(), error = function(e) e)
expect_identical(conditionCall(err)[[1L]], as.name("power_chisq_test"))
