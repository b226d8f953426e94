# The searches that the package drives from R use the driver's own settings
# (search_settings and search_table in R/solve.R). Driven from R on the lower
# tail, from the driver's start value, a search must retrace the driver's
# search step for step and end on the same double: the start, the relative
# step, the step multiplier and the two tolerances all shape the sequence of
# trial points, so a change of any of them in the driver shows here. Two
# cannot show: the absolute step (from the start 5 the first step is the
# relative one, 2.5, which exceeds it) and the absolute tolerance, which
# governs only quantiles below about 1e-42, where the driver no longer takes
# its search's x but solves in ln x. The range ends that the driver reports
# as bounds of a failed search are compared as well.
settings <- dravic:::search_settings
table <- dravic:::search_table

cases <- expand.grid(kind = c("x", "df", "ncp"), target = c(1e-6, 0.05, 0.3, 0.5),
                     x = c(0.5, 8, 300), df = c(0.7, 4, 150), ncp = c(0.5, 12, 900),
                     stringsAsFactors = FALSE)
for (i in seq_len(nrow(cases))) {
  k <- cases[i, ]
  row <- table[[k$kind]]
  driver <- dravic:::lib_cdfchn(row$which, k$target, k$x, k$df, k$ncp)
  if (driver$status != 0L) next  # no solution in the range: compared below
  want <- switch(k$kind, x = driver$x, df = driver$df, ncp = driver$nonc)
  r <- dravic:::search_tail(row$sought, FALSE, k$target, k$x, k$df, k$ncp,
                            row$lower, row$upper, settings[["start"]])
  expect_identical(r$x, want, info = sprintf(
    "%s for target %g at x %g, df %g, ncp %g", k$kind, k$target, k$x, k$df, k$ncp))
}

# Failed searches report the end of the range as their bound (the driver's
# noncentrality search reports 1e-300 for its lower end 0).
bound <- function(which, p, x, df, ncp) {
  r <- dravic:::lib_cdfchn(which, p, x, df, ncp)
  c(status = r$status, bound = r$bound)
}
expect_identical(bound(3, 0.5, 0, 0, 1), c(status = 1, bound = table$df$lower))
expect_identical(bound(4, 1e-10, 30000, 1, 0), c(status = 2, bound = table$ncp$upper))
expect_identical(bound(4, 0.9, 1, 1, 0), c(status = 1, bound = 1e-300))
