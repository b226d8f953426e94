# Agreement with R's own pchisq and qchisq where those are accurate: the
# central distribution, and moderate noncentralities away from tiny tails.
source("helpers.R")

grid <- expand.grid(df = c(1, 3, 10, 50), ncp = c(0, 0.5, 5, 20, 50),
                    level = c(0.01, 0.1, 0.5, 0.9, 0.99))
grid$x <- qchisq(grid$level, grid$df, grid$ncp)
central <- grid$ncp == 0

for (lower in c(TRUE, FALSE)) {
  got <- pnchisq(grid$x, grid$df, grid$ncp, lower.tail = lower)
  want <- pchisq(grid$x, grid$df, grid$ncp, lower.tail = lower)
  expect_true(max_rel_error(got[central], want[central]) < 1e-13,
              info = paste("central, lower.tail =", lower))
  expect_true(max_rel_error(got[!central], want[!central]) < 1e-9,
              info = paste("noncentral, lower.tail =", lower))
  got_log <- pnchisq(grid$x, grid$df, grid$ncp, lower.tail = lower,
                     log.p = TRUE)
  want_log <- pchisq(grid$x, grid$df, grid$ncp, lower.tail = lower,
                     log.p = TRUE)
  expect_true(max_rel_error(got_log, want_log) < 1e-9,
              info = paste("log scale, lower.tail =", lower))
}

# Quantiles: the search's relative tolerance on x is 1e-8.
for (lower in c(TRUE, FALSE)) {
  got <- qnchisq(grid$level, grid$df, grid$ncp, lower.tail = lower)
  want <- qchisq(grid$level, grid$df, grid$ncp, lower.tail = lower)
  expect_true(max_rel_error(got, want) < 3e-8,
              info = paste("qnchisq, lower.tail =", lower))
}
