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
  \item{df}{degrees of freedom, non-negative and finite. With
    \code{df = 0} the distribution has a point mass \code{exp(-ncp/2)} at 0
    (the \eqn{j = 0} term of the mixture below), as in \code{stats}.}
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
  with \eqn{P_c}{Pc} the central chi-square distribution function. The
  library computes the smaller of the two tails directly and the other as
  its complement, so \code{lower.tail = FALSE} gives upper tails down to the
  underflow range (for instance \code{1e-200}) where \code{1 - p} would
  round to 0; with \code{log.p = TRUE} the logarithm is taken of the
  directly computed tail (\code{log1p} of minus the other tail when the
  requested tail is the larger one). Each tail carries the library's
  accuracy wherever it is at least \code{1e-300} (df up to \code{1e6}):
  \code{1e-13} relative for every \code{ncp} below \eqn{2^{32}}, deep
  tails included. From \code{ncp = 1e3} on the library computes the tails
  by a quadrature on the path of steepest descent of the distribution's
  inversion integral instead of the mixture, at a cost that does not grow
  with \code{ncp}. A tail below \code{1e-280}, at the
  bottom of the double range or beyond it, has its logarithm from the
  mixture summed on the log scale (the Poisson weights' logs in deviation
  form, the central tails' logs from \code{pchisq(log.p = TRUE)}, and the
  central lower tail at \eqn{x < 2 \cdot 10^{-8}}{x < 2e-8} from the first
  terms of its series): finite and accurate to \code{1e-12} relative down
  to log probabilities of \code{-1e5} (measured: a few units of
  \code{1e-16}), where \code{pchisq(ncp =)} gives \code{-Inf}. The log of
  the lower tail is finite at every \eqn{x > 0}, down to the smallest
  double (\code{pnchisq(4.9406564584124654e-324, 3, 10, log.p = TRUE)} is
  \code{-1122.985}); far beyond the mean, where the mixture's largest term
  lies beyond the index \eqn{10^{10}}{1e10}, the log of the upper tail
  (below \eqn{-5 \cdot 10^9}{-5e9} there) is the sum's Laplace
  approximation.

  At \code{ncp = 0} the distribution is central, and base R's central
  functions are used where they are exact to these bounds (measured
  against the project's 60-digit incomplete gamma reference):
  \code{pchisq(q, df)} for \code{df} up to 100 (within \code{1.3e-14});
  \code{qchisq(p, df)} for \code{df} from 0.01 to \code{1e6}, a lower-tail
  target of at least \code{1e-300} or an upper-tail one of at least
  \code{1e-9}, and a quantile of at least \code{1e-3} (within
  \code{7.8e-15} of the quantile, relative). Elsewhere the library's
  cumulative, and the search and refinement below, are used.

  \code{qnchisq} solves for the quantile with the library's monotone
  inversion search, to within \code{max(1e-50, 1e-8 * x)} of the quantile
  \code{x}, then refines that answer to full precision with the library's
  bracketed zero finder on the smaller tail minus its target: the result
  is right to \code{1e-13} relative, or to 4 units of the conditioning
  limit where the problem is ill-conditioned (the cumulative's relative
  accuracy times \eqn{|p / (x f(x))|}, \eqn{f} the density). A
  lower-tail quantile below \code{1e-40}, where the search's absolute
  tolerance leaves no correct digit, and any target below \code{1e-280}
  or given on the log scale below the double range, is solved in
  \eqn{\log x}{log x} on the log scale (\code{qnchisq(0.5, 0.01)} is
  \code{7.0e-61}, \code{qnchisq(-800, 1, lower.tail = FALSE, log.p =
  TRUE)} is \code{1592.17}). The first search of a lower-tail target up to
  one half, and of an upper-tail target from \code{1e-4} up to one half
  (as the lower tail \code{1 - p}), is the library's driver's; smaller
  upper-tail targets are searched as upper tails,
  from the quantile of a two-moment (Patnaik) approximation with the
  Wilson-Hilferty cube root, so upper-tail probabilities such as
  \code{1e-100} give accurate quantiles. A target within the point mass of
  \code{df = 0} has the quantile 0.

  Degrees of freedom of \code{1e28} and more, where the library's
  incomplete gamma ratio has no value for \code{x} near \code{df}, use
  that approximation for the probabilities, whose relative error is of the
  order of \code{1/df} there (\code{pnchisq(1e30, 1e30)} is
  \code{0.5000000000000002}, the exact value rounded).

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
