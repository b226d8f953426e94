# R's distribution-function conventions, shared by every vectorised function
# of the package:
#  * numeric arguments are recycled to the length of the longest; a
#    zero-length argument gives a zero-length result (with no attributes;
#    see shape_like);
#  * the result carries all attributes (names, dim, dimnames, class, tsp,
#    ...) of the first argument that has the full length, as stats does;
#  * NA in any argument gives NA, NaN (and no NA) gives NaN, without warning;
#  * a value outside an argument's domain gives NaN for that element only,
#    and the call warns once ("NaNs produced");
#  * lower.tail and log.p are read as stats reads them: the first element as
#    an integer, TRUE unless it is 0 (so 0 and FALSE select the other tail,
#    and NA counts as TRUE).

# The arguments (named) as double vectors of one common length, with the
# elements that have a missing argument and the template of the result.
recycle_args <- function(...) {
  args <- list(...)
  for (name in names(args)) {
    if (!is.numeric(args[[name]]) && !is.logical(args[[name]]))
      stop(sprintf("non-numeric argument '%s'", name), call. = FALSE)
  }
  lengths <- vapply(args, length, 1L)
  n <- if (any(lengths == 0L)) 0L else max(lengths)
  template <- NULL
  for (a in args) if (length(a) == n) { template <- a; break }
  values <- lapply(args, function(a) rep_len(as.double(a), n))
  missing <- rep_len(FALSE, n)
  na_proper <- rep_len(FALSE, n)
  for (v in values) {
    missing <- missing | is.na(v)
    na_proper <- na_proper | (is.na(v) & !is.nan(v))
  }
  list(values = values, n = n, template = template, first = args[[1L]],
       missing = missing, na_proper = na_proper)
}

# A result vector for the recycled arguments: NaN at the elements with a NaN
# argument, NA at those with an NA, and `fill` everywhere else.
new_result <- function(args, fill = NaN) {
  result <- rep_len(as.double(fill), args$n)
  result[args$missing] <- NaN
  result[args$na_proper] <- NA_real_
  result
}

# The result with the attributes of the template argument. A zero-length
# result has none, as stats gives it, except where a function is called in
# the central form (without ncp) and its first argument has length 0: then
# it keeps that argument's attributes, as stats' two-argument pchisq(q, df)
# does.
shape_like <- function(result, args, central_form = FALSE) {
  if (args$n == 0L) {
    if (central_form && length(args$first) == 0L && length(attributes(args$first)))
      attributes(result) <- attributes(args$first)
    return(result)
  }
  template <- args$template
  if (!is.null(template)) {
    keep <- attributes(template)
    if (length(keep)) attributes(result) <- keep
  }
  result
}

# A lower.tail or log.p argument as stats reads it (as.integer of the first
# element, which warns for text that is not a number; TRUE unless 0).
as_flag <- function(value) {
  first <- if (length(value)) as.integer(value[[1L]]) else NA_integer_
  is.na(first) || first != 0L
}

# One warning for the whole call when any element was outside its domain.
warn_nan <- function(invalid, call) {
  if (any(invalid)) warning(simpleWarning("NaNs produced", call))
}
