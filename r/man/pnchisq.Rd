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
  \item{df}{degrees of freedom, positive and finite.}
  \item{ncp}{noncentrality, non-negative and below \eqn{2^{32}}; 0 gives the
    central distribution.}
  \item{lower.tail}{logical; if \code{TRUE} probabilities are
    \eqn{P[X \le x]}, otherwise \eqn{P[X > x]}.}
  \item{log.p}{logical; if \code{TRUE} probabilities are given as
    \code{log(p)}.}
}
\details{
  The distribution is the Poisson mixture
  \deqn{P[X \le x] = \sum_{j \ge 0} e^{-\lambda} \frac{\lambda^j}{j!}
    P_c(x; df + 2j), \quad \lambda = ncp/2,}{P[X <= x] = sum_j exp(-lambda)
    lambda^j / j! Pc(x; df + 2j), lambda = ncp/2,}
  with \eqn{P_c}{Pc} the central chi-square distribution function. The
  library computes the smaller of the two tails directly and the other as
  its complement, so \code{lower.tail = FALSE} gives upper tails down to the
  underflow range (for instance \code{1e-200}) where \code{1 - p} would
  round to 0; with \code{log.p = TRUE} the logarithm is taken of the
  directly computed tail (\code{log1p} of minus the other tail when the
  requested tail is the larger one).

  \code{qnchisq} solves for the quantile with the library's monotone
  inversion search, to within \code{max(1e-50, 1e-8 * x)} of the quantile
  \code{x} (so quantiles below about \code{1e-42}, far in the lower tail
  of small \code{df}, are found to an absolute \code{1e-50} only). It
  solves the smaller tail: a lower-tail target up to one half goes to the
  library's driver, any other target is solved as an upper tail with the
  exact complement, so upper-tail probabilities such as \code{1e-100} give
  accurate quantiles.

  Arguments are recycled to the length of the longest; \code{NA} gives
  \code{NA}; values outside the domain give \code{NaN} with one warning
  per call.
}
\value{
  \code{pnchisq} gives the distribution function, \code{qnchisq} the
  quantile function, each of the length of the longest argument and with
  the names or dimensions of the first argument of that length.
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
