#!/usr/bin/env Rscript
# Time per element of the package's functions against R's own, as the
# Markdown table of r/README.md ("Speed"). Run with the package installed:
#   Rscript r/tools/benchmark.R [n]
# n (default 1e6) is the number of elements for pnchisq and dnchisq; the searches and the
# power helpers use fewer and say how many. Times are the median of three
# runs of system.time(), in microseconds per element.
library(dravic)

args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args)) as.numeric(args[1]) else 1e6
set.seed(1)

per_element <- function(expr, count) {
  expr <- substitute(expr)
  env <- parent.frame()
  times <- vapply(1:3, function(k) system.time(eval(expr, env))[["elapsed"]], 0)
  median(times) / count * 1e6
}

# cumchn_ alone: the same calls in a loop that does nothing else, so the
# difference to pnchisq is what the package's R code adds per element.
cumchn <- getNativeSymbolInfo("cumchn_", "dravic")
bare_loop <- compiler::cmpfun(function(x, df, ncp) {
  for (i in seq_along(x)) .C(cumchn, x[i], df, ncp, 0, 0, NAOK = TRUE)
  invisible(NULL)
})

rows <- list()
add <- function(what, count, ours, theirs, bare = NA) {
  rows[[length(rows) + 1L]] <<- data.frame(
    what = what, n = format(count, big.mark = ",", scientific = FALSE),
    dravic = ours, r = theirs, ratio = ours / theirs, above = ours - bare)
}

# At ncp 0 R's column is the plain central function (pchisq(x, 4), no ncp
# argument: with one, R computes the noncentral series even at 0), and the
# package takes base R's central pchisq itself, so there is no cumchn_ loop
# to compare with.
central <- function(f, ncp, ...) if (ncp == 0) f(...) else f(..., ncp = ncp)
for (ncp in c(0, 1, 10, 100, 1000)) {
  x <- rchisq(n, 4, ncp)
  add(sprintf("pnchisq, ncp %g", ncp), n,
      per_element(pnchisq(x, 4, ncp), n),
      per_element(central(pchisq, ncp, x, 4), n),
      if (ncp == 0) NA else per_element(bare_loop(x, 4, ncp), n))
}

# The density: the mixture summed for all elements at once.
for (ncp in c(0, 1, 10, 100, 1000)) {
  x <- rchisq(n, 4, ncp)
  add(sprintf("dnchisq, ncp %g", ncp), n,
      per_element(dnchisq(x, 4, ncp), n),
      per_element(central(dchisq, ncp, x, 4), n))
}

m <- max(1000, n / 100)
for (ncp in c(0, 10)) {
  p <- runif(m)
  add(sprintf("qnchisq, ncp %g", ncp), m,
      per_element(qnchisq(p, 4, ncp), m),
      per_element(central(qchisq, ncp, p, 4), m))
  add(sprintf("qnchisq upper tail, ncp %g", ncp), m,
      per_element(qnchisq(p, 4, ncp, lower.tail = FALSE), m),
      per_element(central(qchisq, ncp, p, 4, lower.tail = FALSE), m))
}

# Linear in n: the time per element stays flat as n grows fourfold.
for (k in c(2000, 8000, 32000)) {
  add(sprintf("cdfchn(1, ...), n %d", k), k,
      per_element(cdfchn(1, x = rchisq(k, 4, 10), df = 4, ncp = 10), k), NA)
}
for (k in c(4000, 16000, 64000)) {
  df <- runif(k, 1, 100)  # all distinct: one critical value per element
  add(sprintf("nchisq_power, %d distinct df", k), k,
      per_element(nchisq_power(df, 10), k),
      per_element(pchisq(qchisq(0.05, df, lower.tail = FALSE), df, 10,
                         lower.tail = FALSE), k))
}

table <- do.call(rbind, rows)
fmt <- function(v, digits = 2) ifelse(is.na(v), "", formatC(v, format = "f", digits = digits))
cat("| function | elements | dravic µs | R µs | dravic / R | µs above cumchn_ |\n")
cat("|---|---:|---:|---:|---:|---:|\n")
cat(sprintf("| %s | %s | %s | %s | %s | %s |\n", table$what, table$n,
            fmt(table$dravic), fmt(table$r), fmt(table$ratio), fmt(table$above)),
    sep = "")
