# The density and random numbers of the noncentral chi-square distribution.
#
# The density is the Poisson mixture of central densities,
#   f(x; df, ncp) = sum_j e^-lambda lambda^j / j! fc(x; df + 2j),
# lambda = ncp/2, summed on the log scale from base R's dpois(log = TRUE)
# and dchisq(log = TRUE), which are accurate in absolute terms on that
# scale. With y = x/2 and a = df/2 the terms' ratio
#   T(j + 1) / T(j) = lambda y / ((j + 1) (a + j))
# falls as j grows, so the terms are log-concave in j: they peak where
# (j + 1)(a + j) = lambda y, at
#   j* = (sqrt((a - 1)^2 + 4 lambda y) - (a + 1)) / 2,
# and fall at least like a Gaussian of variance 1 / (1/(j* + 1) + 1/(a + j*))
# on each side. The sum runs over j* plus or minus 12 such deviations and 40
# more terms, where the rest is below e^-72 of the peak, and is taken as
# exp(M) times the sum of exp(T(j) - M), M the largest term; so it is finite
# and accurate on the log scale far below the double range. Its relative
# error is that of M, about 2 units of rounding of |M| (M is near
# log f), so about 1e-13 where the density is 1e-300 and far less in the
# body.

# log(mu^n e^-mu / Gamma(n + 1)) for real n > -1 and mu >= 0, the log of a
# Poisson weight (n an integer) or of a central term. For n >= 15 in the
# deviation form
#   -log(2 pi n) / 2 - s(n) - n r(mu / n),   r(t) = t - 1 - log(t),
# with Stirling's remainder s(n) = lgamma(n + 1) - (n + 1/2) log(n) + n -
# log(2 pi) / 2 from its series (5 terms, below 1e-17 for n >= 15) and r from
# its series in d = t - 1 where |d| < 1/2 (60 terms), so that neither part
# cancels: the exponent n r is then accurate to a few units of its own
# rounding, which is what the density's relative accuracy rests on. Below
# n = 15 directly (the parts are then small, or the term is negligible).
log_poisson_term <- function(n, mu) {
  n <- as.double(n)  # a window's indices come as integers: no overflow of n^2
  if (mu == 0) return(ifelse(n == 0, 0, ifelse(n > 0, -Inf, Inf)))
  out <- n * log(mu) - mu - lgamma(n + 1)
  big <- n >= 15
  if (any(big)) {
    nb <- n[big]
    ratio <- mu / nb
    d <- (mu - nb) / nb
    r <- (ratio - 1) - log(ratio)
    near <- abs(d) < 0.5
    if (any(near)) {
      dn <- d[near]
      s <- 0
      for (k in 60:2) s <- dn * (((-1)^k) / k + s)
      r[near] <- dn * s
    }
    n2 <- 1 / (nb * nb)
    stirling <- (1/12 - (1/360 - (1/1260 - (1/1680 - n2/1188) * n2) * n2) * n2) / nb
    out[big] <- -0.5 * log(2 * pi * nb) - stirling - nb * r
  }
  out
}

# log f at one point (0 <= x finite, df >= 0 finite, ncp > 0 finite): the
# largest term and the sum of the terms relative to it, or the largest term
# alone where it is not finite.
log_density_mixture <- function(x, df, ncp) {
  a <- df / 2
  lambda <- ncp / 2
  y <- x / 2
  peak <- (sqrt((a - 1)^2 + 4 * lambda * y) - (a + 1)) / 2
  centre <- max(0, round(peak))
  curvature <- 1 / (centre + 1) + if (a + centre > 0) 1 / (a + centre) else 1
  half_width <- ceiling(12 / sqrt(curvature) + 40)
  j <- seq(max(0, centre - half_width), centre + half_width)
  terms <- log_poisson_term(j, lambda) +
    (log_poisson_term(a + j - 1, y) - log(2))
  top <- max(terms)
  if (!is.finite(top)) return(top)
  c(top = top, sum = sum(exp(terms - top)))
}

density_value <- function(x, df, ncp, log) {
  if (x < 0 || x == Inf) return(if (log) -Inf else 0)
  if (ncp == 0) return(stats::dchisq(x, df, log = log))
  r <- log_density_mixture(x, df, ncp)
  # An infinite peak (x = 0 with df < 2) or no term at all (-Inf).
  if (length(r) == 1L) return(if (log) r else exp(r))
  if (log) r[["top"]] + log(r[["sum"]]) else exp(r[["top"]]) * r[["sum"]]
}

dnchisq <- function(x, df, ncp = 0, log = FALSE) {
  log <- as_flag(log)
  a <- recycle_args(x = x, df = df, ncp = ncp)
  v <- a$values
  ok <- !a$missing & is.finite(v$df) & v$df >= 0 & valid_ncp(v$ncp)
  result <- new_result(a)
  invalid <- !ok & !a$missing
  for (i in which(ok)) result[i] <- density_value(v$x[i], v$df[i], v$ncp[i], log)
  warn_nan(invalid, sys.call())
  shape_like(result, a)
}

# Random numbers: base R's generator, for a complete d/p/q/r set.
rnchisq <- function(n, df, ncp = 0) stats::rchisq(n, df, ncp)
