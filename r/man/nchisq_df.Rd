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
  most one solution. Each element is the C++ interface's inverse
  (\code{find_df}, \code{find_nonc}) from the target's own tail, searched
  over \code{1e-300} to \code{1e300} for the degrees of freedom and
  \eqn{[0, 2^{32})} for the noncentrality, right to
  \eqn{\max(10^{-13}, 4 \kappa)}{max(1e-13, 4 kappa)} relative with
  \eqn{\kappa}{kappa} the limit the problem's conditioning sets. Tiny
  upper-tail probabilities give accurate answers; a log-scale target below
  \eqn{\log 2^{-1022}}{log 2^-1022} is solved on the interface's log tail
  (a bracketing search in the logarithm of the parameter).

  When no solution lies in the range the result is \code{NaN} and one
  warning per end of the range names that end: a lower-tail probability
  above that of the central distribution at \code{x} has no noncentrality
  (it would lie below 0), and a lower-tail probability of 0 (an upper tail
  of 1), reached only as the parameter grows without bound, would lie above
  the range. At \code{x = 0} or \code{Inf} the tails do not depend on the
  parameter: \code{NaN} with the warning \code{"NaNs produced"}, as for
  arguments outside the domain (\code{df} must be positive).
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
