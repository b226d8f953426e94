#!/usr/bin/env Rscript
# The speed figure of docs/performance.md: the median time of one evaluation
# on each workload of the main grids, for dravic and each peer, from the CSV
# that tools/render_performance.py --speed-csv writes from the benchmark run
# (columns workload, title, implementation, ns_per_evaluation). One row per
# workload, a point per implementation, nanoseconds on a log scale. Base
# graphics only.
#
# Usage: Rscript tools/plot_speed.R SPEED.csv OUTPUT.png
args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 2) stop("usage: plot_speed.R SPEED.csv OUTPUT.png")
rows <- read.csv(args[1], stringsAsFactors = FALSE)
titles <- unique(rows$title)
impls <- c("dravic", "Boost default", "Boost double", "R (Rmath)")
impls <- impls[impls %in% rows$implementation]
colours <- c("dravic" = "#000000", "Boost default" = "#0072B2", "Boost double" = "#56B4E9",
             "R (Rmath)" = "#D55E00")
shapes <- c("dravic" = 19, "Boost default" = 17, "Boost double" = 2, "R (Rmath)" = 15)
y <- rev(seq_along(titles))
names(y) <- titles

png(args[2], width = 1400, height = 200 + 70 * length(titles), res = 120)
par(mar = c(4.5, 15, 3, 2))
plot(range(rows$ns_per_evaluation), range(y) + c(-0.5, 0.5), log = "x", type = "n",
     yaxt = "n", ylab = "", xlab = "nanoseconds per evaluation (median; log scale)",
     main = "time of one evaluation: dravic and the peers")
axis(2, at = y, labels = titles, las = 1, cex.axis = 0.85)
abline(h = y, col = "grey90")
for (impl in impls) {
  r <- rows[rows$implementation == impl, ]
  points(r$ns_per_evaluation, y[r$title], pch = shapes[[impl]], col = colours[[impl]], cex = 1.4)
}
legend("bottomright", bty = "n", pch = shapes[impls], col = colours[impls], legend = impls)
invisible(dev.off())
