#!/usr/bin/env Rscript
# The package's inverses on the library's reference inversions
# (tests/data/inversions.csv, tools/reference_inversions.py), the problems the
# C++ interface answers with its own refinement: each solution within
# max(1e-13, 4 x its conditioning limit), the limit being the cumulative's
# stated accuracy (with the rounding of its logarithm) divided by the slope
# of the log of the smaller tail against the log of the sought parameter.
# Run from the repository root with the package installed:
#   Rscript r/tools/check-inversions.R [library]
args <- commandArgs(trailingOnly = TRUE)
if (length(args) > 0) library(dravic, lib.loc = args[1]) else library(dravic)

ref <- read.csv(file.path("tests", "data", "inversions.csv"), comment.char = "#")
stated <- function(ncp) 1e-13

# ln of the smaller tail at the solution, as a function of the sought
# parameter scaled by `factor`.
log_tail_at <- function(r, factor) {
  x <- r$x * (if (r$which == 2) factor else 1)
  df <- r$df * (if (r$which == 3) factor else 1)
  ncp <- r$nonc * (if (r$which == 4) factor else 1)
  upper <- r$p > 0.5
  pnchisq(x, df, ncp, lower.tail = !upper, log.p = TRUE)
}
conditioning_limit <- function(r) {
  h <- 1e-5
  slope <- abs(log_tail_at(r, 1 + h) - log_tail_at(r, 1 - h)) / (2 * h)
  (stated(r$nonc) + .Machine$double.eps * abs(log_tail_at(r, 1))) / slope
}
solve_row <- function(r) {
  switch(as.character(r$which),
         "2" = qnchisq(r$p, r$df, r$nonc),
         "3" = nchisq_df(r$p, r$x, r$nonc),
         "4" = nchisq_ncp(r$p, r$x, r$df))
}

rows <- split(ref, seq_len(nrow(ref)))
want <- vapply(rows, function(r) c(r$x, r$df, r$nonc)[r$which - 1], 0)
got <- vapply(rows, solve_row, 0)
bound <- pmax(1e-13, 4 * vapply(rows, conditioning_limit, 0))
error <- abs(got - want) / want
worst <- which.max(error / bound)
cat(sprintf("%d inversions; worst: which %d at p = %g, error %.3g against a bound of %.3g\n",
            nrow(ref), ref$which[worst], ref$p[worst], error[worst], bound[worst]))
if (!all(is.finite(error) & error <= bound)) {
  bad <- which(!(is.finite(error) & error <= bound))
  print(cbind(ref[bad, ], got = got[bad], error = error[bad], bound = bound[bad]))
  stop("the package's inverses leave the bound on ", length(bad), " inversions")
}
