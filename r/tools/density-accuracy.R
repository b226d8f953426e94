#!/usr/bin/env Rscript
# The accuracy of dnchisq against the project's high-precision reference
# (r/inst/tinytest/density.csv, written by tools/reference_r_density.py),
# and of base R's dchisq at ncp = 0 on the same points, as Markdown tables
# (the accuracy r/README.md states is the interface's, measured by
# r/tools/check-interface.R on tests/data). Run from the repository root
# with the package installed:
#   Rscript r/tools/density-accuracy.R
library(dravic)
ref <- read.csv("r/inst/tinytest/density.csv", comment.char = "#", stringsAsFactors = FALSE)
shown <- ref$log_density > log(1e-300)
r <- ref[shown, ]
want <- exp(r$log_density)
error <- abs(dnchisq(r$x, r$df, r$ncp) - want) / want
units <- error / (2^-52 * abs(r$log_density))  # units of rounding of log f

cat("dnchisq, densities of at least 1e-300\n\n")
cat("| points | density | largest relative error | in units of log f |\n|---|---|---:|---:|\n")
bands <- list(c(log(1e-100), Inf, "above 1e-100"), c(log(1e-300), log(1e-100), "1e-300 to 1e-100"))
for (b in bands) {
  s <- r$log_density > as.numeric(b[1]) & r$log_density <= as.numeric(b[2])
  for (set in c("grid", "central", "sample")) {
    t <- s & r$set == set
    # Units of log f only where they bound the error (small densities).
    if (any(t)) cat(sprintf("| %d %s | %s | %.2g | %s |\n", sum(t), set, b[3], max(error[t]),
                            if (b[3] == "above 1e-100") "" else sprintf("%.2f", max(units[t]))))
  }
}
worst <- which.max(error)
cat(sprintf("\nworst: %.3g at x = %.17g, df = %g, ncp = %g (log f = %g)\n", error[worst],
            r$x[worst], r$df[worst], r$ncp[worst], r$log_density[worst]))
cat(sprintf("bound max(1e-13, 2.5 units of |log f|) used up to %.2f\n",
            max(error / pmax(1e-13, 2.5 * 2^-52 * abs(r$log_density)))))
log_error <- abs(dnchisq(ref$x, ref$df, ref$ncp, log = TRUE) - ref$log_density) /
  pmax(1, abs(ref$log_density))
cat(sprintf("log scale, all %d points (log f down to %g): %.2g of |log f|\n", nrow(ref),
            min(ref$log_density), max(log_error)))

central <- r$ncp == 0
cat("\nncp = 0: base R's dchisq on the same points\n\n| df | points | largest relative error |\n|---|---:|---:|\n")
base_error <- abs(stats::dchisq(r$x, r$df) - want) / want
for (range in list(c(0, 100), c(100, 1000), c(1000, 1e4), c(1e4, 1e6))) {
  s <- central & r$df > range[1] & r$df <= range[2]
  cat(sprintf("| %g to %g | %d | %.2g |\n", range[1], range[2], sum(s), max(base_error[s])))
}
for (ncp in c(1e-300, 1e-20)) {
  step <- dnchisq(r$x[central], r$df[central], ncp) / dnchisq(r$x[central], r$df[central], 0) - 1
  cat(sprintf("step from ncp 0 to %g: at most %.2g relative\n", ncp, max(abs(step))))
}
