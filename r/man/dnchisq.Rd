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
  \item{df}{degrees of freedom, non-negative (\code{Inf} is the limit).}
  \item{ncp}{noncentrality, non-negative and below \eqn{2^{32}}; 0 gives the
    central density.}
  \item{log}{logical; if \code{TRUE} the log of the density is returned.}
}
\details{
  The density is the Poisson mixture of central densities,
  \deqn{f(x) = \sum_{j \ge 0} e^{-\lambda} \frac{\lambda^j}{j!}
    f_c(x; df + 2j), \quad \lambda = ncp/2,}{f(x) = sum_j exp(-lambda)
    lambda^j / j! fc(x; df + 2j), lambda = ncp/2,}
  computed by the 'dravic' library's C++ interface, one element at a time,
  at the same cost at every noncentrality. Its stated accuracy (\code{df}
  up to \code{1e6}): within \code{1e-13} relative wherever the density is
  at least \code{1e-300}; with \code{log = TRUE} within \code{1e-13} of
  \eqn{|\log f|}{|log f|} where that is at least 1 and \code{1e-13}
  absolute below. The largest errors measured on the project's reference
  data are in the package's README (\code{r/tools/check-interface.R}).
  Base R's \code{dchisq(x, df, ncp)} is off by up to half its value in the
  far upper tail (\code{dchisq(983.058, 4, 100)} gives \code{1.92e-101},
  the density is \code{3.40e-101}).

  With \code{df = 0} the distribution has a point mass \eqn{e^{-\lambda}}
  at 0; \code{dnchisq} gives the density of the rest. At \code{x = 0} the
  density is infinite for \code{df < 2}, \eqn{e^{-\lambda}/2} for
  \code{df = 2} and 0 above; with \code{df = Inf} it is 0 (the limit).
  Where the mixture's largest terms lie beyond the index \eqn{10^{11}}{1e11}
  (\code{x} far beyond the mean at the largest noncentralities) the
  interface leaves the density undefined: \code{NaN} with a warning.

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
