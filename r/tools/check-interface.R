#!/usr/bin/env Rscript
# The package against the C++ interface, run by .ci/r.sh from the repository
# root with the package installed:
#   Rscript r/tools/check-interface.R <program> [library]
# 1. Bit identity: on a random sample (seed 31) of points x, df, ncp, p over
#    the whole domain, R's pnchisq (both tails, both scales), dnchisq (both
#    scales), qnchisq (from p as either tail), nchisq_df and nchisq_ncp give
#    exactly the doubles of the interface's own functions, as <program>
#    (r/tools/interface-values.cpp, linked with the objects of the package's
#    shared object) computes them. Every element must agree bit for bit.
# 2. The interface's reference data (tests/data, 40-digit mpmath): the
#    accuracy of R's values, printed as the table r/README.md and the help
#    pages quote, each against the interface's stated bound: tails within
#    1e-13 relative where the tail is at least 1e-300, log tails within 1e-13
#    of their size (absolute below 1), densities within 1e-13 where at least
#    1e-300, log densities within 1e-13 of their size (absolute below 1).
args <- commandArgs(trailingOnly = TRUE)
program <- args[1]
if (length(args) > 1) library(dravic, lib.loc = args[2]) else library(dravic)
failures <- character()

# --- 1. bit identity on a random sample
set.seed(31)
n <- 3000
df <- 10^runif(n, -2, 5)
ncp <- ifelse(runif(n) < 0.2, 0, 10^runif(n, -3, 7))
mean <- df + ncp
sd <- sqrt(2 * (df + 2 * ncp))
x <- pmax(mean + sd * runif(n, -8, 30), 10^runif(n, -300, 0))
p <- ifelse(runif(n) < 0.5, runif(n), 10^runif(n, -300, -1))
input <- tempfile()
writeLines(sprintf("%a %a %a %a", x, df, ncp, p), input)
lines <- system2(program, stdin = input, stdout = TRUE)
stopifnot(length(lines) == n)
theirs <- do.call(rbind, strsplit(trimws(lines), " +"))
hex <- function(v) ifelse(is.nan(v), "NaN", sprintf("%a", v))
quiet <- function(expr) suppressWarnings(expr)
ours <- cbind(
  hex(pnchisq(x, df, ncp)), hex(pnchisq(x, df, ncp, lower.tail = FALSE)),
  hex(pnchisq(x, df, ncp, log.p = TRUE)),
  hex(pnchisq(x, df, ncp, lower.tail = FALSE, log.p = TRUE)),
  hex(dnchisq(x, df, ncp)), hex(dnchisq(x, df, ncp, log = TRUE)),
  hex(quiet(qnchisq(p, df, ncp))), hex(quiet(qnchisq(p, df, ncp, lower.tail = FALSE))),
  hex(quiet(nchisq_df(p, x, ncp))), hex(quiet(nchisq_ncp(p, x, df))))
# R prints hexadecimal doubles as C does; compare the numbers, not the text.
as_number <- function(h) ifelse(h == "NaN", NaN, as.numeric(h))
names <- c("pnchisq", "pnchisq upper", "pnchisq log", "pnchisq upper log", "dnchisq",
           "dnchisq log", "qnchisq", "qnchisq upper", "nchisq_df", "nchisq_ncp")
for (k in seq_along(names)) {
  a <- as_number(ours[, k])
  b <- as_number(theirs[, k])
  same <- (is.nan(a) & is.nan(b)) | (!is.nan(a) & !is.nan(b) & a == b)
  solved <- sum(!is.nan(b))
  cat(sprintf("%-18s %d of %d identical (%d solved)\n", names[k], sum(same), n, solved))
  if (!all(same)) {
    i <- which(!same)[1]
    cat(sprintf("  first difference: x = %.17g, df = %.17g, ncp = %.17g, p = %.17g: R %s, C++ %s\n",
                x[i], df[i], ncp[i], p[i], ours[i, k], theirs[i, k]))
    failures <- c(failures, names[k])
  }
}

# --- 2. the interface's reference data
data <- function(name) read.csv(file.path("tests", "data", name), comment.char = "#")
rows <- list()
add <- function(what, got, want, scale, bound) {
  error <- abs(got - want) / scale
  worst <- max(error)
  rows[[length(rows) + 1L]] <<- data.frame(what = what, points = length(got),
                                           worst = worst, bound = bound)
  if (!(is.finite(worst) && worst <= bound)) failures <<- c(failures, what)
}
tails <- do.call(rbind, lapply(c("cumchn.csv", "random_sample.csv", "random_sample_2.csv",
                                 "large_nonc.csv", "interface_sample.csv"),
                               function(f) data(f)[, c("x", "df", "nonc", "p", "q")]))
tails <- tails[tails$df <= 1e6, ]
for (tail in c("p", "q")) {
  r <- tails[tails[[tail]] >= 1e-300 & tails[[tail]] > 0, ]
  got <- pnchisq(r$x, r$df, r$nonc, lower.tail = tail == "p")
  for (mixture in c(TRUE, FALSE)) {
    at <- if (mixture) r$nonc < 1e3 else r$nonc >= 1e3
    add(sprintf("pnchisq, %s, ncp %s", if (tail == "p") "lower tail" else "upper tail",
                if (mixture) "< 1e3" else ">= 1e3"),
        got[at], r[[tail]][at], r[[tail]][at], 1e-13)
  }
}
lt <- data("interface_log_tails.csv")
for (tail in c("log_p", "log_q")) {
  got <- pnchisq(lt$x, lt$df, lt$nonc, lower.tail = tail == "log_p", log.p = TRUE)
  add(sprintf("pnchisq, log.p, %s", if (tail == "log_p") "lower tail" else "upper tail"),
      got, lt[[tail]], pmax(1, abs(lt[[tail]])), 1e-13)
}
dens <- data("interface_density.csv")
d <- dens[dens$density >= 1e-300 & is.finite(dens$density), ]
add("dnchisq", dnchisq(d$x, d$df, d$nonc), d$density, d$density, 1e-13)
ld <- dens[is.finite(dens$log_density), ]
add("dnchisq, log", dnchisq(ld$x, ld$df, ld$nonc, log = TRUE), ld$log_density,
    pmax(1, abs(ld$log_density)), 1e-13)

table <- do.call(rbind, rows)
cat("\n| function | points | largest error | stated bound |\n|---|---:|---:|---:|\n")
cat(sprintf("| `%s` | %d | %.2g | %g |\n", table$what, table$points, table$worst, table$bound),
    sep = "")
if (length(failures)) stop("the package leaves the interface on: ", paste(failures, collapse = ", "))
cat("the package's values are the interface's, within its stated bounds\n")
