# Power calculations for chi-square tests in the style of
# stats::power.t.test: exactly one of w, N, sig.level and power is NULL and
# is solved for, and the result is a "power.htest" object. The given
# arguments may be vectors, recycled to a common length as
# pwr::pwr.chisq.test takes them; each element is solved for the unknown on
# its own. Every quantile and noncentrality on the way is the C++
# interface's, to full precision, so the power achieved at the N found is
# the power asked for to about 1e-15.
#
# With an effect size w (Cohen's w) and N observations the test statistic
# follows the noncentral chi-square distribution with noncentrality N w^2;
# the test of level sig.level rejects above the central upper sig.level
# quantile, and its power is the noncentral upper tail there.

power_chisq_test <- function(w = NULL, N = NULL, df = NULL, sig.level = 0.05,
                             power = NULL) {
  call <- sys.call()
  fail <- function(message) stop(simpleError(message, call))
  if (is.null(df)) fail("'df' must be given: the degrees of freedom follow from the test's design")
  given <- list(w = w, N = N, df = df, sig.level = sig.level, power = power)
  unknown <- names(given)[vapply(given, is.null, TRUE)]
  if (length(unknown) != 1L) fail("exactly one of 'w', 'N', 'sig.level' and 'power' must be NULL")
  known <- setdiff(names(given), unknown)
  for (name in known) {
    value <- given[[name]]
    if (!is.numeric(value) || !length(value) || anyNA(value))
      fail(sprintf("'%s' must be numbers (a vector without NA)", name))
  }
  n <- max(lengths(given[known]))
  for (name in known) given[[name]] <- rep_len(as.double(given[[name]]), n)
  in_unit <- function(name) {
    v <- given[[name]]
    if (!is.null(v) && !all(v > 0 & v < 1))
      fail(sprintf("'%s' must lie strictly between 0 and 1", name))
  }
  in_unit("sig.level")
  in_unit("power")
  positive <- function(name) {
    v <- given[[name]]
    if (!is.null(v) && !all(v > 0 & is.finite(v)))
      fail(sprintf("'%s' must be positive and finite", name))
  }
  for (name in c("w", "N", "df")) positive(name)
  if (!is.null(given$power) && !is.null(given$sig.level) && any(given$power <= given$sig.level))
    fail("'power' must exceed 'sig.level': a test's power is at least its level")

  # The helpers' warnings, if any, name the user's call.
  solve <- function(expr) withCallingHandlers(expr, warning = function(cond) {
    warning(simpleWarning(conditionMessage(cond), call))
    invokeRestart("muffleWarning")
  })
  g <- given
  switch(unknown,
    power = {
      g$power <- solve(nchisq_power(g$df, g$N * g$w^2, g$sig.level))
    },
    N = {
      g$N <- solve(nchisq_ncp_for_power(g$df, g$power, g$sig.level)) / g$w^2
    },
    w = {
      g$w <- sqrt(solve(nchisq_ncp_for_power(g$df, g$power, g$sig.level)) / g$N)
    },
    sig.level = {
      # The critical value at which the alternative's upper tail is the
      # power, then the central upper tail there.
      crit <- solve(qnchisq(g$power, g$df, g$N * g$w^2, lower.tail = FALSE))
      g$sig.level <- solve(pnchisq(crit, g$df, 0, lower.tail = FALSE))
    }
  )
  structure(list(w = g$w, N = g$N, df = g$df, sig.level = g$sig.level, power = g$power,
                 method = "Chi squared power calculation",
                 note = "N is the number of observations"),
            class = "power.htest")
}
