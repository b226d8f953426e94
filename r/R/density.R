# The density and random numbers of the noncentral chi-square distribution.
#
# The density is the Poisson mixture of central densities,
#   f(x; df, ncp) = sum_j T(j),  T(j) = e^-lambda lambda^j / j! fc(x; df + 2j),
# lambda = ncp/2. With y = x/2 and a = df/2 the terms' ratio
#   r(j) = T(j + 1) / T(j) = (lambda / (j + 1)) (y / (a + j))
# falls as j grows, so the terms are log-concave in j: they peak where
# (j + 1)(a + j) = lambda y, at
#   j* = (sqrt((a - 1)^2 + 4 lambda y) - (a + 1)) / 2 = (lambda y - a) / D,
#   D = (sqrt((a - 1)^2 + 4 lambda y) + a + 1) / 2,
# the second form free of cancellation, and (with the root as the hypotenuse
# of |a - 1| and 2 sqrt(lambda) sqrt(y), and lambda y / D as a product of
# halves of the latter over D) free of overflow for any a, x and lambda. The sum is taken relative to the term at the centre c = round(j*):
#  * log T(c) in deviation form (log_poisson_term), accurate to a few units
#    of rounding of its own size, which bounds the density's relative error
#    (a few units of rounding of |log f|; at 1e-300 one unit is 1.1e-13 of
#    the density, in the body far less);
#  * every other term from the centre by the ratios, all elements of a
#    vector at once (one pass over the window for all of them), outwards on
#    each side until the rest is provably negligible: beyond a term t whose
#    ratio r to its predecessor is below 1 the ratios only fall, so the terms
#    left are at most t r / (1 - r); the pass stops once that is below 1e-17
#    of the sum. The ratios are products of a few roundings each and the
#    terms that carry the sum lie within a few deviations of the centre, so
#    the sum relative to T(c) is right to a few units of rounding times the
#    square root of the window's width.
# Two cases leave that path. Where the window is very wide (deviation
# sqrt(1 / (1/(c + 1) + 1/(a + c))) above kWideDeviation, noncentralities
# from about 1e6) each element's window is summed on its own from each
# term's own deviation-form log (no accumulation over the long window).
# Where the centre lies beyond 1e10 (x far beyond the mean: since lambda
# < 2^31 the Poisson weight there is below e^-5e9) the density is 0 in double
# and its log is below -5e9; the sum is then replaced by its Laplace
# approximation, log T(c) + log(sqrt(2 pi / k)) with k = 1/(c + 1) + 1/(a + c)
# the terms' curvature, whose error (of the order of 1/c) is far below
# 1e-13 of |log f|.
#
# At ncp = 0 the density is central. Base R's dchisq is used where it is
# exact to the package's bound: df up to kBaseDensityDf and x from 1e-300
# (against the central rows of tools/reference_r_density.py it is within
# 1.6e-14 up to df 100, but off by 4.5e-13 by df 1e4 and 2.6e-11 by df 1e6,
# and it gives 0 at subnormal x). Elsewhere the central term in deviation
# form, the same term as the mixture's j = 0 term, so the density does not
# jump between ncp = 0 and the next ncp up beyond the two methods' errors.

# log(mu^n e^-mu / Gamma(n + 1)) for real n >= -1 and mu >= 0 (vectors,
# recycled), the log of a Poisson weight (n an integer) or of a central term;
# log_mu, where given, is log(mu) computed without forming mu (mu = x/2 loses
# digits, or becomes 0, where x is subnormal).
# For n >= 15 in the deviation form
#   -log(2 pi n) / 2 - s(n) - n r(mu / n),   r(t) = t - 1 - log(t),
# with Stirling's remainder s(n) = lgamma(n + 1) - (n + 1/2) log(n) + n -
# log(2 pi) / 2 from its series (5 terms, below 1e-17 for n >= 15) and r from
# its series in d = t - 1 where |d| < 1/2 (60 terms), so that neither part
# cancels: the exponent n r is then accurate to a few units of its own
# rounding, which is what the density's relative accuracy rests on. Below
# n = 15 directly (the parts are then small, or the term is negligible).
log_poisson_term <- function(n, mu, log_mu = log(mu)) {
  n <- as.double(n)  # a window's indices come as integers: no overflow of n^2
  mu <- as.double(mu)
  len <- max(length(n), length(mu), length(log_mu))
  n <- rep_len(n, len)
  mu <- rep_len(mu, len)
  log_mu <- rep_len(log_mu, len)
  out <- n * log_mu - mu - lgamma(n + 1)
  zero <- log_mu == -Inf
  if (any(zero)) out[zero] <- ifelse(n[zero] == 0, 0, ifelse(n[zero] > 0, -Inf, Inf))
  big <- n >= 15 & !zero
  if (any(big)) {
    nb <- n[big]
    mb <- mu[big]
    ratio <- mb / nb
    d <- (mb - nb) / nb
    # log(ratio) as a difference of logs where the ratio leaves the normal
    # range (a tiny mu against a huge n).
    log_ratio <- log(ratio)
    tiny <- ratio < 1e-290
    log_ratio[tiny] <- log_mu[big][tiny] - log(nb[tiny])
    r <- (ratio - 1) - log_ratio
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

# Central densities from base R up to this many degrees of freedom.
kBaseDensityDf <- 100

# Windows wider than this many deviations' worth of terms are summed one
# element at a time from each term's own log.
kWideDeviation <- 400

# Centres beyond this: the Laplace approximation of the sum.
kLaplaceCentre <- 1e10

# The log of the central density (vectors; x > 0 finite, df >= 0 finite).
log_central_density <- function(x, df) {
  log_poisson_term(df / 2 - 1, x / 2, log(x) - log(2)) - log(2)
}

# Sums of T(j) / T(centre) for vectors of elements, outwards from the
# centre on one side (up, or down to the lowest index), the centre itself
# left out; see the header for the method and the stopping rule.
mixture_side <- function(centre, a, lambda, y, jmin, up) {
  n <- length(centre)
  sums <- double(n)
  at <- if (up) seq_len(n) else which(centre > jmin)
  t <- rep_len(1, length(at))
  s <- double(length(at))
  j <- centre[at]
  a <- a[at]
  lambda <- lambda[at]
  y <- y[at]
  # The ratios as z / ((j + 1)(a + j)) and its inverse, z = lambda y, where
  # z is finite; as a product of two quotients otherwise.
  z <- lambda * y
  plain <- all(is.finite(z))
  shift <- if (up) a else a - 1
  # Every window closes (the ratios fall to 0; downwards they reach 0 at the
  # lowest index, where the factor j, or a + j - 1 at df = 0, vanishes); the
  # cap only bounds a loop that a NaN could keep open.
  for (step in seq_len(1e6)) {
    if (!length(at)) break
    if (up) {
      j1 <- j + 1
      r <- if (plain) z / (j1 * (shift + j)) else (lambda / j1) * (y / (shift + j))
      j <- j1
    } else {
      r <- if (plain) (j * (shift + j)) / z else (j / lambda) * ((shift + j) / y)
      j <- j - 1
    }
    t <- t * r
    s <- s + t
    if (step %% 4L == 0L) {
      go <- (r >= 1 | t * r >= 1e-17 * (1 - r) * (1 + s)) & !is.na(r)
      if (!up) go <- go & j > 0
      if (!all(go)) {
        sums[at[!go]] <- s[!go]
        at <- at[go]
        t <- t[go]
        s <- s[go]
        j <- j[go]
        z <- z[go]
        lambda <- lambda[go]
        y <- y[go]
        shift <- shift[go]
      }
    }
  }
  sums[at] <- s
  sums
}

# log f of one element with a wide window: each term from its own log.
wide_window <- function(centre, a, lambda, y, log_y, jmin) {
  curvature <- 1 / (centre + 1) + if (a + centre > 0) 1 / (a + centre) else 1
  half_width <- ceiling(12 / sqrt(curvature) + 40)
  j <- seq(max(jmin, centre - half_width), centre + half_width)
  terms <- log_poisson_term(j, lambda) + log_poisson_term(a + j - 1, y, log_y) - log(2)
  top <- max(terms)
  if (!is.finite(top)) return(top)
  top + log(sum(exp(terms - top)))
}

# The centre of the mixture's terms (see the header), as a vector.
mixture_centre <- function(a, lambda, y, jmin) {
  u <- abs(a - 1)
  w <- 2 * sqrt(lambda) * sqrt(y)
  big <- pmax(u, w)
  root <- big * sqrt((u / big)^2 + (w / big)^2)
  half <- root / 2 + a / 2 + 0.5
  peak <- (w / 2) * ((w / 2) / half) - a / half
  pmax(jmin, round(peak))
}

# The density at elements with 0 < x < Inf, df >= 0 finite, 0 < ncp < 2^32
# (vectors) as exp(top) * sum: log T(c) and the sum relative to it, or (the
# Laplace approximation, a wide window) the log of the density and 1; see
# the header.
density_mixture <- function(x, df, ncp) {
  a <- df / 2
  lambda <- ncp / 2
  y <- x / 2
  jmin <- as.double(a == 0)  # at df = 0 the j = 0 term is the point mass
  centre <- mixture_centre(a, lambda, y, jmin)
  log_y <- log(x) - log(2)
  top <- log_poisson_term(centre, lambda) + log_poisson_term(a + centre - 1, y, log_y) - log(2)
  curvature <- 1 / (centre + 1) + ifelse(a + centre > 0, 1 / (a + centre), 1)
  sum <- rep_len(1, length(x))
  far <- centre > kLaplaceCentre
  top[far] <- top[far] + 0.5 * log(2 * pi / curvature[far])
  wide <- !far & curvature < 1 / kWideDeviation^2
  for (i in which(wide))
    top[i] <- wide_window(centre[i], a[i], lambda[i], y[i], log_y[i], jmin[i])
  near <- which(!far & !wide & is.finite(top))
  if (length(near)) {
    args <- list(centre[near], a[near], lambda[near], y[near], jmin[near])
    sum[near] <- 1 + do.call(mixture_side, c(args, up = TRUE)) +
      do.call(mixture_side, c(args, up = FALSE))
  }
  list(top = top, sum = sum)
}

# The density (or its log) at valid parameters (vectors: x any, df >= 0
# finite, ncp in [0, 2^32)).
density_values <- function(x, df, ncp, log) {
  lf <- rep_len(-Inf, length(x))  # x < 0 and x = Inf
  # At x = 0: infinite below df = 2, e^-lambda / 2 at df = 2, 0 above.
  zero <- x == 0
  lf[zero & df < 2] <- Inf
  two <- zero & df == 2
  lf[two] <- -ncp[two] / 2 - log(2)
  inside <- x > 0 & x < Inf
  base <- inside & ncp == 0 & df <= kBaseDensityDf & x >= 1e-300
  central <- inside & ncp == 0 & !base
  mixture <- inside & ncp > 0
  lf[central] <- log_central_density(x[central], df[central])
  m <- density_mixture(x[mixture], df[mixture], ncp[mixture])
  lf[mixture] <- m$top
  out <- if (log) lf else exp(lf)
  out[mixture] <- if (log) m$top + log(m$sum) else exp(m$top) * m$sum
  out[base] <- stats::dchisq(x[base], df[base], log = log)
  out
}

dnchisq <- function(x, df, ncp = 0, log = FALSE) {
  log <- as_flag(log)
  a <- recycle_args(x = x, df = df, ncp = ncp)
  v <- a$values
  ok <- !a$missing & valid_df(v$df) & valid_ncp(v$ncp)
  result <- new_result(a)
  invalid <- !ok & !a$missing
  at <- which(ok)
  if (length(at)) result[at] <- density_values(v$x[at], v$df[at], v$ncp[at], log)
  warn_nan(invalid, sys.call())
  shape_like(result, a, central_form = missing(ncp))
}

# Random numbers: base R's generator, for a complete d/p/q/r set.
rnchisq <- function(n, df, ncp = 0) stats::rchisq(n, df, ncp)
