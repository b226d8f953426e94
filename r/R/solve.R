# Solving the noncentral chi-square distribution for one of x, df or ncp.
#
# A target is given as both tails, plow = P(X <= x) and pup = P(X > x), and
# the smaller one is solved, so its target is exact (the complement of a
# probability of at least one half is exact in floating point) and its
# computed tail is a directly computed one:
#  * the lower tail through the library's driver cdfchn_ (which 2, 3, 4),
#    whose function is the computed lower tail minus the target;
#  * the upper tail through the library's inversion search stinvr_/invr_,
#    driven from R with the computed upper tail minus the target as the
#    function, with the driver's own ranges and settings (start 5, steps 0.5
#    and 0.5, step multiplier 5, tolerances 1e-50 and 1e-8).
# The search's tolerance is on the solved parameter (relative 1e-8), so the
# difference q - target serves even for targets such as 1e-100: its sign is
# exact wherever q is, and no log-scaled function is needed.

# The search range and driver selector for each solvable parameter; the
# range ends are those that failure warnings name.
search_table <- list(
  x = list(which = 2L, lower = 0, upper = 1e300, name = "the quantile"),
  df = list(which = 3L, lower = 1e-300, upper = 1e300,
            name = "the degrees of freedom"),
  ncp = list(which = 4L, lower = 0, upper = 1e4, name = "the noncentrality"))

# Noncentralities from 2^32 on are outside the library's range.
kMaxNcp <- 4294967296

valid_df <- function(df) is.finite(df) & df > 0
valid_ncp <- function(ncp) is.finite(ncp) & ncp >= 0 & ncp < kMaxNcp
valid_x <- function(x) is.finite(x) & x >= 0

# (0.5 - v) + 0.5: exact when v is at least one half.
complement <- function(v) (0.5 - v) + 0.5

# Both tails of a probability argument; NaN where it is outside [0, 1] (or
# above 0 on the log scale).
target_tails <- function(p, lower.tail, log.p) {
  if (log.p) {
    ok <- !is.na(p) & p <= 0
    inside <- exp(p)
    outside <- -expm1(p)
  } else {
    ok <- !is.na(p) & p >= 0 & p <= 1
    inside <- p
    outside <- complement(p)
  }
  inside[!ok] <- NaN
  outside[!ok] <- NaN
  if (lower.tail) list(plow = inside, pup = outside)
  else list(plow = outside, pup = inside)
}

# Solves for one parameter at one element. `params` holds x, df and ncp, the
# sought one ignored. Returns the value and, for a search that found no
# solution, the end ("lower" or "upper") beyond which it would lie; a value
# of NaN with no end means the distribution had no value on the way.
solve_one <- function(kind, plow, pup, params) {
  row <- search_table[[kind]]
  if (plow <= pup) {
    if (kind == "x" && plow == 0) return(list(value = 0, end = NA))
    r <- lib_cdfchn(row$which, plow, params[["x"]], params[["df"]],
                    params[["ncp"]])
    value <- switch(kind, x = r$x, df = r$df, ncp = r$nonc)
    if (r$status == 0L) return(list(value = value, end = NA))
    end <- if (r$status == 1L) "lower" else if (r$status == 2L) "upper" else NA
    return(list(value = NaN, end = end))
  }
  if (kind == "x" && pup == 0) return(list(value = Inf, end = NA))
  undefined <- FALSE  # set when the distribution gave no value at a trial
  f <- function(t) {
    params[[kind]] <- t
    q <- lib_cumchn(params[["x"]], params[["df"]], params[["ncp"]])[["q"]]
    if (is.nan(q)) undefined <<- TRUE
    q - pup
  }
  r <- lib_invr_solve(f, row$lower, row$upper)
  if (undefined) return(list(value = NaN, end = NA))
  if (r$status == 0L) return(list(value = r$x, end = NA))
  end <- if (r$status == -1L) (if (r$at_lower == 1L) "lower" else "upper")
         else NA
  list(value = NaN, end = end)
}

# Solves every element marked `ok` (taking the value from `known` where that
# is not NA, for answers known without a search); the others are missing
# (NA or NaN out, no warning) or invalid (NaN out, one warning for the call).
# Warns once per end of the search range reached without a solution, naming
# that end.
solve_all <- function(kind, plow, pup, x, df, ncp, args, ok, call,
                      known = NULL) {
  row <- search_table[[kind]]
  result <- new_result(args)
  invalid <- !ok & !args$missing
  if (!is.null(known)) {
    given <- ok & !is.na(known)
    result[given] <- known[given]
    ok <- ok & !given
  }
  ends <- rep_len(NA_character_, args$n)
  for (i in which(ok)) {
    s <- solve_one(kind, plow[i], pup[i], c(x = x[i], df = df[i], ncp = ncp[i]))
    result[i] <- s$value
    ends[i] <- s$end
    if (is.nan(s$value) && is.na(s$end)) invalid[i] <- TRUE
  }
  warn_nan(invalid, call)
  for (end in c("lower", "upper")) {
    count <- sum(ends == end, na.rm = TRUE)
    if (count > 0L) {
      at <- if (end == "lower") row$lower else row$upper
      warning(simpleWarning(sprintf(
        "no solution in the search range for %d element%s: %s would lie %s %s",
        count, if (count == 1L) "" else "s", row$name,
        if (end == "lower") "below" else "above", format(at)), call))
    }
  }
  result
}
