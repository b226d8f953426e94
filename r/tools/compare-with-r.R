#!/usr/bin/env Rscript
# Prints a Markdown table comparing the package's pnchisq and qnchisq with
# R's own pchisq and qchisq for large noncentralities and tiny upper tails,
# both against the 60-digit reference values of r/inst/tinytest/tails.csv
# (tools/reference_r_tails.py). Run from the repository root with the
# package installed: Rscript r/tools/compare-with-r.R
library(dravic)

rows <- read.csv(file.path("r", "inst", "tinytest", "tails.csv"),
                 comment.char = "#", stringsAsFactors = FALSE)
rel <- function(got, want) {
  e <- abs(got - want) / abs(want)
  ifelse(is.finite(e), formatC(e, format = "e", digits = 1), "-")
}
num <- function(v) formatC(v, format = "g", digits = 6)

keep <- function(r) r$ncp %in% c(100, 1000, 10000) & r$df %in% c(4, 20)

p <- rows[rows$kind == "upper" & keep(rows), ]
ours <- pnchisq(p$x, p$df, p$ncp, lower.tail = FALSE)
theirs <- suppressWarnings(pchisq(p$x, p$df, p$ncp, lower.tail = FALSE))
cat("Upper tails P(X > x)\n\n")
cat("| df | ncp | x | reference | dravic | rel. error | R pchisq | rel. error |\n")
cat("|---:|---:|---:|---:|---:|---:|---:|---:|\n")
cat(sprintf("| %g | %g | %s | %s | %s | %s | %s | %s |\n", p$df, p$ncp,
            num(p$x), num(p$want), num(ours), rel(ours, p$want),
            num(theirs), rel(theirs, p$want)), sep = "")

q <- rows[rows$kind == "x" & rows$tail == "upper" & keep(rows), ]
ours <- qnchisq(q$target, q$df, q$ncp, lower.tail = FALSE)
theirs <- suppressWarnings(qchisq(q$target, q$df, q$ncp, lower.tail = FALSE))
cat("\nQuantiles of upper-tail probabilities\n\n")
cat("| df | ncp | upper tail | reference x | dravic | rel. error | R qchisq | rel. error |\n")
cat("|---:|---:|---:|---:|---:|---:|---:|---:|\n")
cat(sprintf("| %g | %g | %g | %s | %s | %s | %s | %s |\n", q$df, q$ncp,
            q$target, num(q$want), num(ours), rel(ours, q$want),
            num(theirs), rel(theirs, q$want)), sep = "")
