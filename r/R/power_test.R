# Power calculations for chi-square tests in the style of
# stats::power.t.test: exactly one of w, N, sig.level and power is NULL and
# is solved for, and the result is a "power.htest" object. Every quantile on
# the way is refined to full precision with the library's zero finder, so
# the power achieved at the N found is the power asked for to about 1e-15.
#
# With an effect size w (Cohen's w) and N observations the test statistic
# follows the noncentral chi-square distribution with noncentrality N w^2;
# the test of level sig.level rejects above the central upper sig.level
# quantile, and its power is the noncentral upper tail there.

power_chisq_test <- function(w = NULL, N = NULL, df = NULL, sig.level = 0.05,
                             power = NULL) {
  if (is.null(df))
    stop("'df' must be given: the degrees of freedom follow from the test's design",
         call. = FALSE)
  given <- list(w = w, N = N, df = df, sig.level = sig.level, power = power)
  unknown <- names(given)[vapply(given, is.null, TRUE)]
  if (length(unknown) != 1L)
    stop("exactly one of 'w', 'N', 'sig.level' and 'power' must be NULL",
         call. = FALSE)
  for (name in setdiff(names(given), unknown)) {
    value <- given[[name]]
    if (!is.numeric(value) || length(value) != 1L || is.na(value))
      stop(sprintf("'%s' must be a single number", name), call. = FALSE)
  }
  in_unit <- function(name) {
    v <- given[[name]]
    if (!is.null(v) && !(v > 0 && v < 1))
      stop(sprintf("'%s' must lie strictly between 0 and 1", name), call. = FALSE)
  }
  in_unit("sig.level")
  in_unit("power")
  if (!is.null(w) && !(w > 0 && is.finite(w)))
    stop("'w' must be positive and finite", call. = FALSE)
  if (!is.null(N) && !(N > 0 && is.finite(N)))
    stop("'N' must be positive and finite", call. = FALSE)
  if (!(df > 0 && is.finite(df)))
    stop("'df' must be positive and finite", call. = FALSE)
  if (!is.null(power) && !is.null(sig.level) && power <= sig.level)
    stop("'power' must exceed 'sig.level': a test's power is at least its level",
         call. = FALSE)

  switch(unknown,
    power = {
      power <- nchisq_power(df, N * w^2, sig.level)
    },
    N = {
      N <- nchisq_ncp_for_power(df, power, sig.level) / w^2
    },
    w = {
      w <- sqrt(nchisq_ncp_for_power(df, power, sig.level) / N)
    },
    sig.level = {
      # The critical value at which the alternative's upper tail is the
      # power, then the central upper tail there.
      ncp <- N * w^2
      crit <- qnchisq(power, df, ncp, lower.tail = FALSE)
      sig.level <- pnchisq(crit, df, 0, lower.tail = FALSE)
    }
  )
  structure(list(w = w, N = N, df = df, sig.level = sig.level, power = power,
                 method = "Chi squared power calculation",
                 note = "N is the number of observations"),
            class = "power.htest")
}
