#!/usr/bin/env Rscript
# Time per element of the package's functions against stats, as the
# Markdown tables of r/README.md ("Speed"). Run with the package installed:
#   Rscript r/tools/benchmark.R [n]
# n (default 1e6) is the number of elements for pnchisq and dnchisq; the
# quantiles use n / 10. The two sides are timed in turn, interleaved, over
# 7 rounds in one process, and each side's median is taken, so load from
# other jobs falls on both alike. At ncp 0 stats' column is the plain
# central function (pchisq(x, 4), no ncp argument: with one, stats computes
# the noncentral series even at 0); elsewhere it is the same function with
# ncp =. Then single elements of the deep targets, each the slowest of 3
# runs, in milliseconds.
library(dravic)

args <- commandArgs(trailingOnly = TRUE)
n <- if (length(args)) as.numeric(args[1]) else 1e6
set.seed(1)
rounds <- 7

elapsed <- function(expr, env) system.time(eval(expr, env))[["elapsed"]]
interleaved <- function(ours, theirs, count) {
  ours <- substitute(ours)
  theirs <- substitute(theirs)
  env <- parent.frame()
  t <- vapply(seq_len(rounds), function(k) c(elapsed(ours, env), elapsed(theirs, env)), c(0, 0))
  apply(t, 1, median) / count * 1e6
}

rows <- list()
add <- function(what, count, times) {
  rows[[length(rows) + 1L]] <<- data.frame(
    what = what, n = format(count, big.mark = ",", scientific = FALSE),
    dravic = times[1], r = times[2], ratio = times[1] / times[2])
}
central <- function(f, ncp, ...) if (ncp == 0) f(...) else f(..., ncp = ncp)

for (ncp in c(0, 10, 1000)) {
  x <- rchisq(n, 4, ncp)
  add(sprintf("pnchisq, ncp %g", ncp), n,
      interleaved(pnchisq(x, 4, ncp), central(pchisq, ncp, x, 4), n))
}
for (ncp in c(0, 10, 1000)) {
  x <- rchisq(n, 4, ncp)
  add(sprintf("dnchisq, ncp %g", ncp), n,
      interleaved(dnchisq(x, 4, ncp), central(dchisq, ncp, x, 4), n))
}
m <- max(1000, n / 10)
for (ncp in c(0, 10)) {
  p <- runif(m)
  add(sprintf("qnchisq, ncp %g", ncp), m,
      interleaved(qnchisq(p, 4, ncp), central(qchisq, ncp, p, 4), m))
  add(sprintf("qnchisq upper tail, ncp %g", ncp), m,
      interleaved(qnchisq(p, 4, ncp, lower.tail = FALSE),
                  central(qchisq, ncp, p, 4, lower.tail = FALSE), m))
}

table <- do.call(rbind, rows)
fmt <- function(v, digits = 3) ifelse(is.na(v), "", formatC(v, format = "g", digits = digits))
cat("| function | elements | dravic µs | stats µs | dravic / stats |\n")
cat("|---|---:|---:|---:|---:|\n")
cat(sprintf("| %s | %s | %s | %s | %s |\n", table$what, table$n, fmt(table$dravic),
            fmt(table$r), formatC(table$ratio, format = "f", digits = 3)), sep = "")

# Single deep elements: the slowest of 3 runs each.
deep <- list(
  "qnchisq(1e-290, 10, 1e9, lower.tail = FALSE)" =
    quote(qnchisq(1e-290, 10, 1e9, lower.tail = FALSE)),
  "qnchisq(-1000, 10, 1e9, log.p = TRUE)" = quote(qnchisq(-1000, 10, 1e9, log.p = TRUE)),
  "qnchisq(-1000, 10, 1e9, lower.tail = FALSE, log.p = TRUE)" =
    quote(qnchisq(-1000, 10, 1e9, lower.tail = FALSE, log.p = TRUE)),
  "nchisq_df(2.163943262432156e-299, 1.7437402785146248e22, 111491210.62998351, lower.tail = FALSE)" =
    quote(nchisq_df(2.163943262432156e-299, 1.7437402785146248e22, 111491210.62998351,
                    lower.tail = FALSE)),
  "qnchisq(-1000, 10, 4e9, log.p = TRUE)" = quote(qnchisq(-1000, 10, 4e9, log.p = TRUE)),
  "nchisq_ncp(-1000, 997180233.9, 10, lower.tail = FALSE, log.p = TRUE)" =
    quote(nchisq_ncp(-1000, 997180233.9, 10, lower.tail = FALSE, log.p = TRUE)),
  "nchisq_df(-1000, 997180251.9117035, 1e9, log.p = TRUE)" =
    quote(nchisq_df(-1000, 997180251.9117035, 1e9, log.p = TRUE)),
  "dnchisq(1.01e6, 4, 1e6)" = quote(dnchisq(1.01e6, 4, 1e6)),
  "dnchisq(1.01e9, 4, 1e9)" = quote(dnchisq(1.01e9, 4, 1e9)),
  "dnchisq(1.2e9, 4, 1e9)" = quote(dnchisq(1.2e9, 4, 1e9)),
  "pnchisq(1.2e9, 10, 1e9, lower.tail = FALSE, log.p = TRUE)" =
    quote(pnchisq(1.2e9, 10, 1e9, lower.tail = FALSE, log.p = TRUE)))
cat("\n| one element | ms |\n|---|---:|\n")
for (name in names(deep)) {
  ms <- max(vapply(1:3, function(k) suppressWarnings(elapsed(deep[[name]], environment())), 0)) * 1e3
  cat(sprintf("| `%s` | %.1f |\n", name, ms))
}
