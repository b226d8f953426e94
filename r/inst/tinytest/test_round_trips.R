# Every solver solves back to the probability it was given: the exact
# solution lies within the search's relative tolerance (1e-8, with a margin)
# of the returned value, as the package's own distribution function sees it.
source("helpers.R")

kWidth <- 2e-8

# TRUE where the tail at value * (1 -+ kWidth) brackets the target. `tail`
# gives the tail as a function of the solved parameter.
brackets <- function(tail, value, target) {
  below <- tail(value * (1 - kWidth))
  above <- tail(value * (1 + kWidth))
  (below - target) * (above - target) <= 0
}

grid <- expand.grid(df = c(0.5, 2, 7, 40), ncp = c(0, 1, 15, 300),
                    target = c(1e-100, 1e-12, 0.05, 0.5, 0.95),
                    lower = c(TRUE, FALSE))
# Tiny lower tails lie at tiny quantiles, where the search's absolute
# tolerance (1e-50) exceeds its relative one: below about 1e-42 the
# quantile is found to 1e-50 only. Keep to lower targets whose quantiles lie
# above that (the lower tail near 0 grows like x^(df/2)).
grid <- grid[!(grid$lower & grid$target < 1e-12), ]
grid <- grid[!(grid$lower & grid$target == 1e-12 & grid$df < 1), ]

for (i in seq_len(nrow(grid))) {
  g <- grid[i, ]
  label <- sprintf("df %g, ncp %g, target %g, lower.tail %s", g$df, g$ncp,
                   g$target, g$lower)
  x <- qnchisq(g$target, g$df, g$ncp, lower.tail = g$lower)
  expect_true(brackets(function(v) pnchisq(v, g$df, g$ncp, g$lower), x,
                       g$target), info = paste("qnchisq:", label))
  d <- nchisq_df(g$target, x, g$ncp, lower.tail = g$lower)
  expect_true(brackets(function(v) pnchisq(x, v, g$ncp, g$lower), d,
                       g$target), info = paste("nchisq_df:", label))
  if (g$ncp > 0) {
    n <- nchisq_ncp(g$target, x, g$df, lower.tail = g$lower)
    expect_true(brackets(function(v) pnchisq(x, g$df, v, g$lower), n,
                         g$target), info = paste("nchisq_ncp:", label))
  }
}

# Log-scale targets solve to the same quantiles as their probabilities.
for (lower in c(TRUE, FALSE)) {
  lp <- c(-1e-20, -1e-5, log(0.5), -30, if (lower) -60 else -230)
  x <- qnchisq(lp, 4, 10, lower.tail = lower, log.p = TRUE)
  back <- pnchisq(x, 4, 10, lower.tail = lower, log.p = TRUE)
  up <- pnchisq(x * (1 + kWidth), 4, 10, lower.tail = lower, log.p = TRUE)
  down <- pnchisq(x * (1 - kWidth), 4, 10, lower.tail = lower, log.p = TRUE)
  expect_true(all((up - lp) * (down - lp) <= 0),
              info = paste("log.p, lower.tail =", lower))
}

# Power analysis: the noncentrality for a power gives that power back.
power <- c(0.06, 0.5, 0.8, 0.9, 0.99)
for (df in c(1, 4, 12)) {
  for (alpha in c(0.05, 1e-6)) {
    ncp <- nchisq_ncp_for_power(df, power, alpha)
    expect_true(all(brackets(function(v) nchisq_power(df, v, alpha), ncp,
                             power)),
                info = sprintf("power, df %g, alpha %g", df, alpha))
  }
}
# The power at noncentrality 0 is the level.
expect_equal(nchisq_power(c(1, 4, 12), 0, 0.05), rep(0.05, 3),
             tolerance = 1e-7)
