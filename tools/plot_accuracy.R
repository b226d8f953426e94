#!/usr/bin/env Rscript
# The accuracy figure of docs/performance.md: the relative error of p and of
# q of the noncentral chi-square distribution against the noncentrality, for
# dravic and each peer, from the per-row errors that bench/accuracy_report
# writes with --rows (columns implementation, tail, df, nonc, x, error).
#
# For each implementation and each noncentrality the figure shows the
# largest error over the rows (all df and x), on a log scale. Errors below
# 1e-17 are drawn at 1e-17; an evaluation that gave no value (error inf) and
# errors above 1 are drawn at 1. Base graphics only.
#
# Usage: Rscript tools/plot_accuracy.R ROWS.csv OUTPUT.png
args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 2) stop("usage: plot_accuracy.R ROWS.csv OUTPUT.png")
rows <- read.csv(args[1], stringsAsFactors = FALSE)
rows$error <- as.numeric(rows$error)
# The central rows (nonc = 0) have no place on the logarithmic axis.
rows <- rows[rows$nonc > 0, ]
floor_error <- 1e-17
ceiling_error <- 1

# Noncentralities grouped to a quarter decade, so that nearby grid values
# share a point.
rows$group <- round(log10(rows$nonc) * 4) / 4
impls <- unique(rows$implementation)
colours <- c("black", "#D55E00", "#0072B2", "#009E73", "#CC79A7", "#E69F00")
marks <- c(19, 17, 15, 18, 8, 4)

png(args[2], width = 1400, height = 680, res = 120)
par(mfrow = c(1, 2), mar = c(4.5, 4.8, 3, 1), oma = c(2.5, 0, 0, 0))
for (tail in c("p", "q")) {
  sub <- rows[rows$tail == tail, ]
  plot(NA, xlim = range(rows$group), ylim = log10(c(floor_error, ceiling_error * 10)),
       xlab = "noncentrality (log10)", ylab = "largest relative error (log10)",
       main = if (tail == "p") "lower tail p = P(X <= x)" else "upper tail q = P(X > x)")
  abline(h = c(-15, -12, -9, -6, -3, 0), col = "grey85", lty = 3)
  for (i in seq_along(impls)) {
    s <- sub[sub$implementation == impls[i], ]
    if (nrow(s) == 0) next
    worst <- tapply(s$error, s$group, function(e) max(e))
    g <- as.numeric(names(worst))
    shown <- pmin(pmax(worst, floor_error), ceiling_error)
    lines(g, log10(shown), col = colours[i], lwd = 1.6)
    points(g, log10(shown), col = colours[i], pch = marks[i], cex = 0.9)
  }
}
# One legend for both panels, in the outer margin below them.
par(fig = c(0, 1, 0, 1), oma = c(0, 0, 0, 0), mar = c(0, 0, 0, 0), new = TRUE)
plot(0, 0, type = "n", bty = "n", xaxt = "n", yaxt = "n", xlab = "", ylab = "")
legend("bottom", legend = impls, col = colours[seq_along(impls)], lwd = 1.6,
       pch = marks[seq_along(impls)], horiz = TRUE, bty = "n", cex = 0.9)
invisible(dev.off())
