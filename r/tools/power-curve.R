#!/usr/bin/env Rscript
# Draws the README's power-curve figure with base graphics:
#   Rscript r/tools/power-curve.R [output.png]
# (default r/man/figures/power-curve.png, run from the repository root with
# the package installed). Power of the chi-square test at level 0.05 against
# the noncentrality, for several degrees of freedom, with the noncentrality
# that gives 80% power marked on each curve.
library(dravic)

args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args)) args[1] else file.path("r", "man", "figures", "power-curve.png")

dfs <- c(1, 2, 5, 10, 20)
ncp <- seq(0, 40, length.out = 401)
colours <- c("black", "#1b9e77", "#d95f02", "#7570b3", "#e7298a")

png(out, width = 1600, height = 1100, res = 200, type = "cairo")
par(mar = c(4.2, 4.2, 2.5, 1))
plot(NA, xlim = range(ncp), ylim = c(0, 1), xaxs = "i", yaxs = "i",
     xlab = "noncentrality", ylab = "power",
     main = "Power of the chi-square test at level 0.05")
abline(h = c(0.05, 0.8), col = "grey70", lty = c(3, 2))
for (k in seq_along(dfs)) {
  lines(ncp, nchisq_power(dfs[k], ncp), col = colours[k], lwd = 2)
  at80 <- nchisq_ncp_for_power(dfs[k], 0.8)
  points(at80, 0.8, pch = 19, col = colours[k])
}
legend("bottomright", legend = paste("df =", dfs), col = colours, lwd = 2,
       bty = "n", inset = 0.02)
invisible(dev.off())
cat("wrote", out, "\n")
