\name{nchisq_df}
\alias{nchisq_df}
\alias{nchisq_ncp}
\title{Degrees of Freedom and Noncentrality of the Noncentral Chi-Square
  Distribution}
\description{
  The degrees of freedom, or the noncentrality, at which the noncentral
  chi-square distribution has tail probability \code{p} at \code{x}.
}
\usage{
nchisq_df(p, x, ncp, lower.tail = TRUE, log.p = FALSE)
nchisq_ncp(p, x, df, lower.tail = TRUE, log.p = FALSE)
}
\arguments{
  \item{p}{vector of probabilities.}
  \item{x}{vector of points, non-negative and finite.}
  \item{ncp}{noncentrality, non-negative and below \eqn{2^{32}}.}
  \item{df}{degrees of freedom, non-negative and finite (0: the point mass
    of \code{\link{pnchisq}}).}
  \item{lower.tail}{logical; if \code{TRUE} \code{p} is \eqn{P[X \le x]},
    otherwise \eqn{P[X > x]}; read as \code{stats} reads it (\code{0}
    selects the upper tail).}
  \item{log.p}{logical; if \code{TRUE} \code{p} is given as
    \code{log(p)}, which carries probabilities below the double range.}
}
\details{
  At a fixed \code{x} both tails are monotone in \code{df} and in
  \code{ncp} (the lower tail falls, the upper tail rises), so each has at
  most one solution. The library's inversion search finds it to a relative
  tolerance of \code{1e-8}, in the range \code{1e-300} to \code{1e300} for
  the degrees of freedom and \code{0} to \code{10000} for the
  noncentrality (beyond 10000 the search goes on from R up to the largest
  noncentrality the cumulative serves, just below \eqn{2^{32}}), and the
  library's zero finder refines the answer to full precision, as for
  \code{\link{qnchisq}}: right to \code{1e-13} relative or 4 units of the
  conditioning limit. As there, the smaller tail is solved, so tiny
  upper-tail probabilities give accurate answers, and targets below the
  double range (with \code{log.p = TRUE}) are solved on the log scale.

  A lower-tail probability of 0 (an upper tail of 1) is reached only as
  the degrees of freedom or the noncentrality grow without bound: the
  result is \code{Inf}.

  When no solution lies in the search range the result is \code{NaN} and
  one warning per end of the range names that end (for example, a
  lower-tail probability above that of the central distribution at
  \code{x} has no noncentrality: it would lie below 0). The end is told by
  the direction in which the tail moves with the parameter, so it is right
  also where the tail takes one value at both ends of the range, as the
  upper tail at \code{x = 1e10} with \code{df = 1} does (far below 0.1
  up to the largest noncentrality served, against a target of 0.1: the
  noncentrality would lie above it).
}
\value{
  The degrees of freedom or the noncentrality, of the length of the
  longest argument.
}
\seealso{\code{\link{pnchisq}}, \code{\link{nchisq_ncp_for_power}}.}
\examples{
df <- nchisq_df(0.3, x = 5, ncp = 2)
pnchisq(5, df, 2)

ncp <- nchisq_ncp(1e-12, x = 100, df = 4, lower.tail = FALSE)
ncp
pnchisq(100, 4, ncp, lower.tail = FALSE)

## No noncentrality makes P[X <= 1] as large as 0.9 with one degree of
## freedom: NaN with a warning.
nchisq_ncp(0.9, x = 1, df = 1)
}
\keyword{distribution}
