# Solving the noncentral chi-square distribution for one of x, df or ncp.
#
# A target is given as both tails, plow = P(X <= x) and pup = P(X > x), and
# the smaller one is solved, so its target is exact (the complement of a
# probability of at least one half is exact in floating point) and its
# computed tail is a directly computed one:
#  * the lower tail through the library's driver cdfchn_ (which 2, 3, 4),
#    whose function is the computed lower tail minus the target;
#    The driver also takes a quantile's upper-tail target pup of 1e-4 or
#    more, as the lower tail 1 - pup: the rounding of that complement moves
#    the target by at most about 2e-16, so the quantile (where x f(x) / q is
#    at least about 0.4 above the median) moves by at most 5e-12 relative,
#    far within the search's own tolerance, and the driver's search costs
#    less than half of one driven from R;
#  * the upper tail through the library's inversion search stinvr_/invr_,
#    driven from R with the computed upper tail minus the target as the
#    function, with the driver's own ranges and settings (search_settings,
#    search_table). A quantile search starts from the quantile of
#    approx_tails instead of the driver's 5, which saves most of the
#    stepping towards the solution.
# The elements the driver does not take (df = 0, df of 1e28 and more) are
# solved the second way in either tail.
# The search's tolerance is on the solved parameter (relative 1e-8), so the
# difference q - target serves even for targets such as 1e-100: its sign is
# exact wherever q is, and no log-scaled function is needed.

# The distribution driver's search settings (start value, first step as an
# absolute and a relative part, step multiplier, absolute and relative
# tolerance). The searches driven from R use them as they stand;
# inst/tinytest/test_settings.R checks that they are the driver's.
search_settings <- c(start = 5, abs_step = 0.5, rel_step = 0.5, step_mult = 5,
                     abs_tol = 1e-50, rel_tol = 1e-8)

# The driver's search range and selector for each solvable parameter; the
# range ends are those that failure warnings name; `sought` numbers the
# parameter for search_tail. `rising`: whether the
# lower tail rises with the parameter (it rises with x and falls with df and
# ncp; the upper tail does the opposite).
search_table <- list(
  x = list(which = 2L, sought = 1L, lower = 0, upper = 1e300,
           name = "the quantile", rising = TRUE),
  df = list(which = 3L, sought = 2L, lower = 1e-300, upper = 1e300,
            name = "the degrees of freedom", rising = FALSE),
  ncp = list(which = 4L, sought = 3L, lower = 0, upper = 1e4,
             name = "the noncentrality", rising = FALSE))

# The smallest upper-tail target of a quantile that the driver solves.
kDriverUpperTail <- 1e-4

# Noncentralities from 2^32 on are outside the library's range; the
# largest double below it is the upper end of the noncentrality searches
# beyond the driver's range.
kMaxNcp <- 4294967296
kNcpTop <- 4294967296 * (1 - 2^-53)

# Lower-tail quantiles below this are solved again in log x.
kTinyQuantile <- 1e-40

# The relative tolerance of a refined solution: a few units of rounding,
# far inside what the cumulative's own accuracy allows a solution.
kRefinedTolerance <- 2e-15

valid_df <- function(df) is.finite(df) & df >= 0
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
  # The logs of both, exact on the log scale however small the tail.
  given <- ifelse(ok, p, NaN)
  log_inside <- if (log.p) given else log(given)
  log_outside <- if (log.p) log(outside) else log1p(-given)
  if (lower.tail) list(plow = inside, pup = outside, log_low = log_inside, log_up = log_outside)
  else list(plow = outside, pup = inside, log_low = log_outside, log_up = log_inside)
}

# Answers known without a search, or NA. A lower tail of 0 is reached only
# as x falls to 0, or as df or ncp grow without bound; an upper tail of 0
# only as x grows without bound. With df = 0 a target within the point mass
# at 0 (P(X <= 0) = exp(-ncp/2)) has the quantile 0.
known_value <- function(kind, plow, pup, params) {
  if (kind == "x") {
    if (plow == 0) return(0)
    if (pup == 0) return(Inf)
    if (params[["df"]] == 0) {
      ncp <- params[["ncp"]]
      if (if (plow <= pup) plow <= exp(-ncp / 2) else pup >= -expm1(-ncp / 2))
        return(0)
    }
  } else if (plow == 0) {
    return(Inf)
  }
  NA_real_
}

# Solves for one parameter at one element. `params` holds x, df and ncp, the
# sought one ignored; `start` is where a search driven from R starts (NaN:
# the driver's start value). Returns the value and, for a search that found no
# solution, the end ("lower" or "upper") beyond which it would lie; a value
# of NaN with no end means the distribution had no value on the way.
solve_one <- function(kind, plow, pup, params, start = NaN, log_target = NA) {
  row <- search_table[[kind]]
  # A target far in a tail (below the double range, given on the log scale,
  # or near its bottom): solved on the log scale.
  if (is.finite(log_target) && log_target < log(kLogScaleBelow))
    return(solve_log_target(kind, plow <= pup, log_target, params))
  known <- known_value(kind, plow, pup, params)
  if (!is.na(known)) return(list(value = known, end = NA))
  lower_target <- plow <= pup || (kind == "x" && pup >= kDriverUpperTail)
  df <- params[["df"]]
  # The function of the sought parameter whose zero is the solution, in the
  # tail solved: it rises with the parameter where `rising` says so.
  rising <- if (lower_target) row$rising else !row$rising
  f <- function(t) {
    params[[kind]] <- t
    pq <- tail_pair(params[["x"]], params[["df"]], params[["ncp"]])
    if (lower_target) pq[[1L]] - plow else pq[[2L]] - pup
  }
  solved <- function(value) {
    list(value = refine_solution(kind, plow, pup, params, value), end = NA)
  }
  if (lower_target && (kind == "df" || (df > 0 && df < kHugeDf))) {
    r <- lib_cdfchn(row$which, plow, params[["x"]], df, params[["ncp"]])
    if (r$status == 0L) return(solved(switch(kind, x = r$x, df = r$df, ncp = r$nonc)))
    if (r$status < 0L) return(list(value = NaN, end = NA))
  } else {
    start <- if (is.finite(start)) min(max(start, row$lower), row$upper)
             else search_settings[["start"]]
    r <- search_tail(row$sought, !lower_target, if (lower_target) plow else pup,
                     params[["x"]], df, params[["ncp"]], row$lower, row$upper,
                     start)
    if (r$undefined) return(list(value = NaN, end = NA))
    if (r$status == 0L) return(solved(r$x))
    if (r$status != -1L) return(list(value = NaN, end = NA))
  }
  end <- failure_end(f, row, rising)
  # The noncentrality beyond the driver's range, up to what the cumulative
  # serves: the search goes on from R above the driver's upper end.
  if (kind == "ncp" && identical(end, "upper")) {
    wider <- row
    wider$lower <- row$upper
    wider$upper <- kNcpTop
    r <- search_tail(row$sought, !lower_target, if (lower_target) plow else pup,
                     params[["x"]], df, params[["ncp"]], wider$lower, wider$upper,
                     wider$lower)
    if (r$undefined) return(list(value = NaN, end = NA))
    if (r$status == 0L) return(solved(r$x))
    end <- failure_end(f, wider, rising)
  }
  list(value = NaN, end = end)
}

# A solution found to the searches' tolerance (relative 1e-8) refined to the
# accuracy the cumulative allows: the zero of the smaller tail minus its
# target (both exact: the target of the smaller tail needs no complement),
# found by the library's zero finder on a bracket around the search's answer
# (refine_root). A lower-tail quantile below 1e-40, where the searches'
# absolute tolerance of 1e-50 leaves few or no correct digits, is solved
# again on the log scale in log x.
refine_solution <- function(kind, plow, pup, params, value) {
  lower <- plow <= pup
  if (kind == "x" && lower && value < kTinyQuantile)
    return(solve_log_target("x", TRUE, log(plow), params)$value)
  target <- if (lower) plow else pup
  # The tail straight from cumchn_ (the hot path of every solver), with
  # tail_pair's cases where it has no value.
  cumchn <- native$cumchn_
  x <- params[["x"]]
  df <- params[["df"]]
  ncp <- params[["ncp"]]
  at <- if (lower) 4L else 5L
  f <- function(t) {
    if (kind == "x") x <- t else if (kind == "df") df <- t else ncp <- t
    v <- .C(cumchn, x, df, ncp, 0, 0, NAOK = TRUE)[[at]]
    if (is.na(v) || v < 0 || v > 1 || (df == 0 && x == 0))
      v <- special_tails(x, df, ncp)[[at - 3L]]
    v - target
  }
  row <- search_table[[kind]]
  refine_root(f, value, within = 4 * search_settings[["rel_tol"]],
              lower = row$lower, upper = if (kind == "ncp") kNcpTop else row$upper,
              rel_tol = kRefinedTolerance)
}

# The end of the search range beyond which the solution lies, for a search
# that found no change of sign: from the known direction of the function,
# not from the search's flags, which cannot tell the direction when the
# function has the same value at both ends (a tail absorbed in rounding,
# such as q = 6.8e-22 against a target of 0.1). A function that rises and
# is still below zero at the upper end has its zero above it; otherwise the
# zero lies below the lower end. NA where the function has no value there.
failure_end <- function(f, row, rising) {
  high <- f(row$upper)
  if (is.na(high)) return(NA)
  if (if (rising) high < 0 else high > 0) "upper" else "lower"
}

# Solves every element marked `ok` (taking the value from `known` where that
# is not NA, for answers known without a search); the others are missing
# (NA or NaN out, no warning) or invalid (NaN out, one warning for the call).
# Warns once per end of the search range reached without a solution, naming
# that end.
solve_all <- function(kind, plow, pup, x, df, ncp, args, ok, call,
                      known = NULL, log_low = log(plow), log_up = log(pup)) {
  row <- search_table[[kind]]
  result <- new_result(args)
  invalid <- !ok & !args$missing
  if (!is.null(known)) {
    given <- ok & !is.na(known)
    result[given] <- known[given]
    ok <- ok & !given
  }
  ends <- rep_len(NA_character_, args$n)
  # Quantile searches start from the approximation's quantile.
  starts <- if (kind == "x") approx_quantile(plow, pup, df, ncp)
            else rep_len(NaN, args$n)
  for (i in which(ok)) {
    s <- solve_one(kind, plow[i], pup[i], c(x = x[i], df = df[i], ncp = ncp[i]),
                   starts[i], min(log_low[i], log_up[i]))
    result[i] <- s$value
    ends[i] <- s$end
    if (is.nan(s$value) && is.na(s$end)) invalid[i] <- TRUE
  }
  warn_nan(invalid, call)
  for (end in c("lower", "upper")) {
    count <- sum(ends == end, na.rm = TRUE)
    if (count > 0L) {
      # A noncentrality above the range searched from R lies above the
      # largest one the cumulative serves.
      at <- if (end == "lower") row$lower else if (kind == "ncp") kNcpTop else row$upper
      warning(simpleWarning(sprintf(
        "no solution in the search range for %d element%s: %s would lie %s %s",
        count, if (count == 1L) "" else "s", row$name,
        if (end == "lower") "below" else "above", format(at)), call))
    }
  }
  result
}
