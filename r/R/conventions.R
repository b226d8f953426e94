# R's distribution-function conventions around the host code's entry points
# (src/host/host.cpp), shared by every vectorised function of the package:
#  * numeric arguments are recycled to the length of the longest; a
#    zero-length argument gives a zero-length result (the host code recycles);
#  * the result carries all attributes (names, dim, dimnames, class, tsp,
#    ...) of the first argument that has the full length, as stats does;
#  * NA in any argument gives NA, NaN (and no NA) gives NaN, without warning;
#  * a value outside an argument's domain gives NaN for that element only,
#    and the call warns once ("NaNs produced");
#  * lower.tail and log.p are read as stats reads them: the first element as
#    an integer, TRUE unless it is 0 (so 0 and FALSE select the other tail,
#    and NA counts as TRUE).
# Every element's value is the C++ interface's own (one call per element).

# An argument as the host code takes it: numbers (doubles, integers,
# logicals), with stats' error for anything else.
numeric_arg <- function(value, call) {
  if (!is.numeric(value) && !is.logical(value))
    stop(simpleError("Non-numeric argument to mathematical function", call))
  value
}

# A lower.tail or log.p argument as stats reads it (as.integer of the first
# element, which warns for text that is not a number; TRUE unless 0).
as_flag <- function(value) {
  first <- if (length(value)) as.integer(value[[1L]]) else NA_integer_
  is.na(first) || first != 0L
}

# The ends of each inverse's range, as the warnings name them.
range_ends <- list(
  x = list(name = "the quantile", lower = 0, upper = Inf),
  df = list(name = "the degrees of freedom", lower = 1e-300, upper = 1e300),
  ncp = list(name = "the noncentrality", lower = 0, upper = 4294967296))

# The values of an entry point's result with the attributes of the first
# full-length argument, and its warnings: one "NaNs produced" for the
# elements outside the domain, one per end of an inverse's range beyond
# which some solutions lie. A zero-length result has no attributes, as
# stats gives it, except where a function is called in the central form
# (without ncp) and its first argument has length 0: then it keeps that
# argument's attributes, as stats' two-argument pchisq(q, df) does.
finish <- function(r, args, call, central_form = FALSE, kind = NULL) {
  result <- r[[1L]]
  counts <- r[[2L]]
  n <- length(result)
  template <- NULL
  if (n == 0L) {
    if (central_form && length(attributes(args[[1L]])))
      template <- args[[1L]]
  } else {
    for (a in args) if (length(a) == n) { template <- a; break }
  }
  keep <- attributes(template)
  if (length(keep)) attributes(result) <- keep
  if (counts[[1L]] > 0L) warning(simpleWarning("NaNs produced", call))
  if (!is.null(kind)) {
    ends <- range_ends[[kind]]
    for (k in 2:3) {
      count <- counts[[k]]
      if (count > 0L) {
        below <- k == 2L
        warning(simpleWarning(sprintf(
          "no solution in the search range for %.0f element%s: %s would lie %s %s",
          count, if (count == 1L) "" else "s", ends$name,
          if (below) "below" else "above",
          format(if (below) ends$lower else ends$upper)), call))
      }
    }
  }
  result
}
