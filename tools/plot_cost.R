#!/usr/bin/env Rscript
# The cost figure of docs/performance.md: the time of one noncentral
# cumulative evaluation at the mean (df = 3) against the noncentrality, and
# the terms it sums, from the sweep rows that bench/dravic_costs writes
# (columns section, workload = the noncentrality, ns_per_evaluation, terms,
# fixed_ns, ...). Log scales on both axes; the dashed line has slope 1/2
# (time proportional to sqrt(nonc), the mixture sum's growth) through the
# largest noncentrality that the mixture serves (the last with terms; from
# nonc 1e3 on the quadrature serves, with none), the dotted line is the
# mixture's fixed cost. Base graphics only.
#
# Usage: Rscript tools/plot_cost.R COSTS.csv OUTPUT.png
args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 2) stop("usage: plot_cost.R COSTS.csv OUTPUT.png")
rows <- read.csv(args[1], stringsAsFactors = FALSE)
sweep <- rows[rows$section == "sweep", ]
nonc <- as.numeric(sweep$workload)
us <- as.numeric(sweep$ns_per_evaluation) / 1000
terms <- as.numeric(sweep$terms)
fixed_us <- median(as.numeric(sweep$fixed_ns)) / 1000

png(args[2], width = 1400, height = 680, res = 120)
par(mfrow = c(1, 2), mar = c(4.5, 4.8, 3, 2))
plot(nonc, us, log = "xy", pch = 19, type = "b", xlab = "noncentrality",
     ylab = "microseconds per evaluation", main = "time of one cumchn_ at the mean, df = 3")
abline(h = fixed_us, lty = 3, col = "grey40")
summed <- which(terms > 0)
last <- max(summed)
curve(us[last] * sqrt(x / nonc[last]), from = nonc[last], add = TRUE, lty = 2, col = "#D55E00")
legend("bottomright", bty = "n", lty = c(1, 2, 3), pch = c(19, NA, NA),
       col = c("black", "#D55E00", "grey40"),
       legend = c("measured", "the mixture's growth, sqrt(nonc)",
                  "the mixture's fixed cost"))
plot(nonc[summed], terms[summed], log = "xy", pch = 19, type = "b", xlim = range(nonc),
     xlab = "noncentrality", ylab = "terms summed",
     main = "terms of the same evaluations (none from 1e3 on)")
curve(terms[last] * sqrt(x / nonc[last]), from = nonc[last], add = TRUE, lty = 2, col = "#D55E00")
invisible(dev.off())
