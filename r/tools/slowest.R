#!/usr/bin/env Rscript
# A scan for slow single elements: random points over the whole domain (df
# from 1e-2 to 1e6, ncp from 1 to 4e9, x from 10 standard deviations below
# the mean to 60 above, p from 1e-300 to 0.1, log targets from -5000 to
# -710), each function called once per point; prints every call over 30 ms.
# Run with the package installed: Rscript r/tools/slowest.R [points] [seed]
library(dravic)
args <- commandArgs(trailingOnly = TRUE)
points <- if (length(args)) as.integer(args[1]) else 150L
set.seed(if (length(args) > 1) as.integer(args[2]) else 7L)
slow <- 0L
timeit <- function(label, expr) {
  s <- system.time(suppressWarnings(expr))[["elapsed"]]
  if (s > 0.03) {
    cat(sprintf("%.3f s  %s\n", s, label))
    slow <<- slow + 1L
  }
}
for (i in seq_len(points)) {
  df <- 10^runif(1, -2, 6)
  ncp <- 10^runif(1, 0, log10(4e9))
  m <- df + ncp
  sd <- sqrt(2 * (df + 2 * ncp))
  x <- max(m + sd * runif(1, -10, 60), 1e-3)
  p <- 10^runif(1, -300, -1)
  lp <- -runif(1, 710, 5000)
  up <- runif(1) < 0.5
  timeit(sprintf("qnchisq(%g, %g, %g, lower.tail = %s)", p, df, ncp, !up),
         qnchisq(p, df, ncp, lower.tail = !up))
  timeit(sprintf("nchisq_df(%g, %g, %g, lower.tail = %s)", p, x, ncp, !up),
         nchisq_df(p, x, ncp, lower.tail = !up))
  timeit(sprintf("nchisq_ncp(%g, %g, %g, lower.tail = %s)", p, x, df, !up),
         nchisq_ncp(p, x, df, lower.tail = !up))
  timeit(sprintf("pnchisq(%g, %g, %g, lower.tail = %s, log.p = TRUE)", x, df, ncp, !up),
         pnchisq(x, df, ncp, lower.tail = !up, log.p = TRUE))
  timeit(sprintf("dnchisq(%g, %g, %g, log = TRUE)", x, df, ncp), dnchisq(x, df, ncp, log = TRUE))
  timeit(sprintf("qnchisq(%g, %g, %g, lower.tail = %s, log.p = TRUE)", lp, df, ncp, !up),
         qnchisq(lp, df, ncp, lower.tail = !up, log.p = TRUE))
}
cat(sprintf("%d points, 6 calls each: %d calls over 30 ms\n", points, slow))
