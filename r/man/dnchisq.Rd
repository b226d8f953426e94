\name{dnchisq}
\alias{dnchisq}
\alias{rnchisq}
\title{Density and Random Numbers of the Noncentral Chi-Square Distribution}
\description{
  The density of the noncentral chi-square distribution with \code{df}
  degrees of freedom and noncentrality \code{ncp}, accurate far into both
  tails and on the log scale far below the double range, and random
  numbers from base R's generator.
}
\usage{
dnchisq(x, df, ncp = 0, log = FALSE)
rnchisq(n, df, ncp = 0)
}
\arguments{
  \item{x}{vector of quantiles.}
  \item{n}{number of observations.}
  \item{df}{degrees of freedom, non-negative and finite.}
  \item{ncp}{noncentrality, non-negative and below \eqn{2^{32}}; 0 gives the
    central density.}
  \item{log}{logical; if \code{TRUE} the log of the density is returned.}
}
\details{
  The density is the Poisson mixture of central densities,
  \deqn{f(x) = \sum_{j \ge 0} e^{-\lambda} \frac{\lambda^j}{j!}
    f_c(x; df + 2j), \quad \lambda = ncp/2,}{f(x) = sum_j exp(-lambda)
    lambda^j / j! fc(x; df + 2j), lambda = ncp/2,}
  summed around its largest term, whose log is formed in deviation form
  (Stirling's remainder and \eqn{t - 1 - \log t}{t - 1 - log t} from their
  series) so that no part of it cancels; the other terms follow from the
  ratios of neighbouring terms, for all elements of a vector at once,
  outwards on each side until the terms left are provably below
  \code{1e-17} of the sum (beyond a term whose ratio to its neighbour is
  below 1 the ratios only fall). Windows of very many terms (noncentralities
  from about \code{1e6}) are summed one element at a time from each term's
  own log; where the largest term lies beyond the index
  \eqn{10^{10}}{1e10} (x far beyond the mean, a log density below
  \eqn{-5 \cdot 10^9}{-5e9}) the log of the sum is its Laplace
  approximation. At \code{ncp = 0} the density is base R's
  \code{dchisq(x, df)} for \code{df} up to 100 and \code{x} from
  \code{1e-300}, where it is exact to the bound below (within
  \code{1.6e-14}; it is off by up to \code{2.6e-11} at \code{df} up to
  \code{1e6}), and the
  mixture's central term elsewhere, so the density does not jump between
  \code{ncp = 0} and the next \code{ncp} up.

  Measured against a 60-digit evaluation of the Bessel form of the density
  (and the closed form at \code{ncp = 0}): 589 points, \code{ncp} up to
  \code{1e4} and \code{df} up to \code{1e6}, a grid and a random sample.
  The relative error is below \code{1e-13}, or 2.5 units of rounding
  (\eqn{2^{-52}}) of \eqn{|\log f|}{|log f|} where that is larger
  (densities below about \code{1e-78}; \code{3.8e-13} at \code{1e-300},
  where one unit of rounding of the log of the density is \code{1.1e-13} of
  it), wherever the density is at least \code{1e-300}: the largest found
  is \code{5.0e-14} above \code{1e-100} and 2.4 units below. With
  \code{log = TRUE} the error is below \code{1e-13} of
  \code{|log f|} down to log densities of \code{-1e5}.
  Base R's \code{dchisq(x, df, ncp)} is off by up to half its value in the
  far upper tail (\code{dchisq(983.058, 4, 100)} gives \code{1.92e-101},
  the density is \code{3.40e-101}).

  With \code{df = 0} the distribution has a point mass \eqn{e^{-\lambda}}
  at 0; \code{dnchisq} gives the density of the rest. At \code{x = 0} the
  density is infinite for \code{df < 2}, \eqn{e^{-\lambda}/2} for
  \code{df = 2} and 0 above.

  \code{rnchisq} is \code{stats::rchisq(n, df, ncp)}, included for a
  complete set of density, distribution, quantile and random functions.

  Arguments are recycled to the length of the longest; \code{NA} gives
  \code{NA}; values outside the domain give \code{NaN} with one warning
  per call, and never an error.
}
\value{
  \code{dnchisq} gives the density (or its log) of the length of the
  longest argument, with the names or dimensions of the first argument of
  that length; \code{rnchisq} gives \code{n} random deviates.
}
\seealso{\code{\link{pnchisq}}, \code{\link[stats]{rchisq}}.}
\examples{
dnchisq(c(1, 5, 10), df = 3, ncp = 2)

## Far in the upper tail, and beyond the range of doubles on the log scale.
dnchisq(983.058, df = 4, ncp = 100)
dnchisq(5000, df = 4, ncp = 100, log = TRUE)

set.seed(1)
rnchisq(3, df = 3, ncp = 2)
}
\keyword{distribution}
