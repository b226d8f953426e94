#!/usr/bin/env Rscript
# Where base R's central pchisq and qchisq are exact to the package's
# bounds: their errors against the project's 60-digit reference of the
# regularised incomplete gamma ratios (tests/data/gratio.csv, written by
# tools/reference_gratio.py; P(a, x) and Q(a, x) are the chi-square tails at
# df = 2a and 2x, an exact scaling), printed as Markdown tables. The
# package takes pchisq for df up to kBaseCentralDf and qchisq in the region
# central_quantiles() names (R/distribution.R); this script is the
# measurement behind those choices. Run from the repository root:
#   Rscript r/tools/central-accuracy.R
g <- read.csv("tests/data/gratio.csv", comment.char = "#")
g <- g[g$x > 0 & 2 * g$a <= 1e6 * (1 + 1e-12), ]
df <- 2 * g$a
x <- 2 * g$x

# pchisq: the larger relative error of the two tails, over tails >= 1e-300.
lower <- stats::pchisq(x, df)
upper <- stats::pchisq(x, df, lower.tail = FALSE)
err_p <- ifelse(g$p >= 1e-300, abs(lower - g$p) / g$p, 0)
err_q <- ifelse(g$q >= 1e-300, abs(upper - g$q) / g$q, 0)
err <- pmax(err_p, err_q)
cat("pchisq, both tails at least 1e-300\n\n| df up to | points | largest relative error |\n|---:|---:|---:|\n")
for (top in c(1, 10, 100, 200, 1000, 1e4, 1e6)) {
  s <- df <= top
  cat(sprintf("| %g | %d | %.2g |\n", top, sum(s), max(err[s])))
}

# qchisq: the relative error of the quantile of the smaller tail, divided
# by the condition number |p / (x f(x))| where that exceeds 1.
low <- g$p <= g$q
target <- ifelse(low, g$p, g$q)
keep <- target >= 1e-300
q <- ifelse(low, stats::qchisq(target, df), stats::qchisq(target, df, lower.tail = FALSE))
cond <- target / g$front
rel <- abs(q / x - 1) / pmax(1, cond)
cat("\nqchisq, smaller tail as the target\n\n| df | tail | targets from | points | smallest x | largest error |\n|---|---|---:|---:|---:|---:|\n")
for (range in list(c(0, 0.01), c(0.01, 1e6))) {
  for (tail in c("lower", "upper")) {
    for (from in c(1e-300, 1e-14, 1e-10, 1e-9)) {
      s <- keep & df >= range[1] & df < range[2] * (1 + 1e-12) & (low == (tail == "lower")) &
        target >= from
      if (range[1] > 0) s <- s & df >= range[1]
      if (!any(s)) next
      cat(sprintf("| %g to %g | %s | %g | %d | %.2g | %.2g |\n", range[1], range[2], tail,
                  from, sum(s), min(x[s]), max(rel[s])))
    }
  }
}
