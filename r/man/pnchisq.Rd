\name{pnchisq}
\alias{pnchisq}
\alias{qnchisq}
\title{The Noncentral Chi-Square Distribution}
\description{
  Distribution function and quantile function of the noncentral chi-square
  distribution with \code{df} degrees of freedom and noncentrality
  \code{ncp}, accurate in both tails.
}
\usage{
pnchisq(q, df, ncp = 0, lower.tail = TRUE, log.p = FALSE)
qnchisq(p, df, ncp = 0, lower.tail = TRUE, log.p = FALSE)
}
\arguments{
  \item{q}{vector of quantiles.}
  \item{p}{vector of probabilities.}
  \item{df}{degrees of freedom, non-negative (\code{Inf} is the limit). With
    \code{df = 0} the distribution has a point mass \code{exp(-ncp/2)} at 0
    (the \eqn{j = 0} term of the mixture below).}
  \item{ncp}{noncentrality, non-negative and below \eqn{2^{32}}; 0 gives the
    central distribution.}
  \item{lower.tail}{logical; if \code{TRUE} probabilities are
    \eqn{P[X \le x]}, otherwise \eqn{P[X > x]}. Read as \code{stats}
    reads it: the first element as an integer, so \code{0} selects the
    upper tail and \code{NA} the lower.}
  \item{log.p}{logical; if \code{TRUE} probabilities are given as
    \code{log(p)}; read as \code{lower.tail} is.}
}
\details{
  The distribution is the Poisson mixture
  \deqn{P[X \le x] = \sum_{j \ge 0} e^{-\lambda} \frac{\lambda^j}{j!}
    P_c(x; df + 2j), \quad \lambda = ncp/2,}{P[X <= x] = sum_j exp(-lambda)
    lambda^j / j! Pc(x; df + 2j), lambda = ncp/2,}
  with \eqn{P_c}{Pc} the central chi-square distribution function. Every
  element is the value of the 'dravic' library's C++ interface, computed by
  the package's compiled code one element at a time: the smaller of the two
  tails is computed directly and the other as its complement, so
  \code{lower.tail = FALSE} gives upper tails down to the underflow range
  (for instance \code{1e-200}) where \code{1 - p} would round to 0. With
  \code{log.p = TRUE} the logarithm is the interface's own log tail, which
  stays finite and accurate far below the double range (log probabilities
  of \code{-1e5} and beyond), where \code{pchisq(ncp =)} gives \code{-Inf}.

  Accuracy, the interface's stated bounds (\code{df} up to \code{1e6}): each
  tail within \code{1e-13} relative for every \code{ncp} below \eqn{2^{32}}
  wherever it is at least \code{1e-300}; its log within \code{1e-13} of its
  size (absolute where that is below 1). The largest errors measured on the
  project's reference data are in the package's README
  (\code{r/tools/check-interface.R}).

  \code{qnchisq} is the interface's quantile from the target's own tail, so
  an upper-tail target of \code{1e-100} is solved as such: it is right to
  \eqn{\max(10^{-13}, 4 \kappa)}{max(1e-13, 4 kappa)} relative, with
  \eqn{\kappa}{kappa} the limit the problem's conditioning sets (the tail's
  accuracy over the relative slope of the tail). A log-scale target is
  converted exactly where it can be (\code{-expm1} of it as the other tail
  above \eqn{-\log 2}{-log 2}, \code{exp} of it down to \eqn{\log
  2^{-1022}}{log 2^-1022}); below that, where the probability is no longer a
  normal double, the quantile is the zero of the interface's log tail, found
  by Newton's iteration with the slope the density gives, within the same
  conditioning limit (\code{qnchisq(-800, 1, 10, lower.tail = FALSE, log.p =
  TRUE)} is \code{1853.042}).

  Differences from \code{stats}, each decided (the package's tests hold
  them): \code{df = Inf} is the limit, \eqn{P[X \le x] = 0} at every
  \code{x} and every quantile \code{Inf} (\code{stats} gives \code{NaN} for
  \code{pchisq(1, Inf)} and the limit for \code{qchisq}); \code{df = 0} has
  its point mass \code{exp(-ncp/2)} at 0, so \code{pnchisq(0, 0)} is 1
  (\code{stats}' central form gives 0); the quantile at \code{df = 0} is 0
  for a target within the point mass, and beyond it the continuous part's
  (the x whose lower tail, mass included, is the target); \code{ncp} at or above
  \eqn{2^{32}} is outside the library's range and gives \code{NaN} with a
  warning; non-numeric arguments stop with \code{stats}' message.

  Arguments are recycled to the length of the longest; \code{NA} gives
  \code{NA}; values outside the domain give \code{NaN} with one warning
  per call, and never an error: the other elements keep their values.
}
\value{
  \code{pnchisq} gives the distribution function, \code{qnchisq} the
  quantile function, each of the length of the longest argument and with
  the attributes (names, dimensions, class such as \code{ts}) of the first
  argument of that length, as \code{stats} keeps them; a zero-length
  result has none (in the central form, without \code{ncp}, it keeps those
  of a zero-length first argument, as \code{pchisq(q, df)} does).
}
\seealso{
  \code{\link{nchisq_df}} and \code{\link{nchisq_ncp}} for the degrees of
  freedom and the noncentrality, \code{\link{nchisq_power}} for power
  analysis, \code{\link{cdfchn}} for the raw driver.
}
\examples{
pnchisq(10, df = 3, ncp = 2)
pnchisq(c(1, 5, 10), df = 3, ncp = 2, lower.tail = FALSE)

## Tiny upper tails stay accurate where 1 - p rounds to 1 or 0.
pnchisq(400, df = 4, ncp = 50, lower.tail = FALSE)
pnchisq(400, df = 4, ncp = 50, lower.tail = FALSE, log.p = TRUE)

## Quantiles, including that of an upper-tail probability of 1e-100.
qnchisq(0.95, df = 3, ncp = 2)
x <- qnchisq(1e-100, df = 3, ncp = 2, lower.tail = FALSE)
x
pnchisq(x, df = 3, ncp = 2, lower.tail = FALSE)
}
\keyword{distribution}
