\name{cdfchn}
\alias{cdfchn}
\title{The Noncentral Chi-Square Distribution Driver}
\description{
  The library's driver, one call per row: given three of \code{p},
  \code{x}, \code{df} and \code{ncp}, it computes the fourth.
}
\usage{
cdfchn(which, p = NA_real_, x = NA_real_, df = NA_real_, ncp = NA_real_)
}
\arguments{
  \item{which}{what to compute: 1 \code{p} and \code{q}, 2 \code{x},
    3 \code{df}, 4 \code{ncp}; converted with \code{as.integer}.}
  \item{p}{lower-tail probability \eqn{P[X \le x]}, read unless
    \code{which} is 1.}
  \item{x}{the point, read unless \code{which} is 2.}
  \item{df}{degrees of freedom, read unless \code{which} is 3.}
  \item{ncp}{noncentrality, read unless \code{which} is 4.}
}
\details{
  Nothing is checked in R: each row goes to the driver as it is, and the
  driver's own outcome comes back. The arguments are recycled.
  \code{status} is 0 on success; -1 for a \code{which} outside 1 to 4
  (\code{bound} 1 or 4); -2 for \code{p} outside 0 to the largest double
  below 1 (\code{bound} 0 or that double); -4, -5 and -6 for a negative
  \code{x}, a \code{df} not above 0 and a negative \code{ncp}
  (\code{bound} 0); 1 and 2 when the search found no solution, which would
  lie below or above its range (\code{bound} the end: 0 or \code{1e300}
  for \code{x}, \code{1e-300} or \code{1e300} for \code{df}, \code{1e-300}
  or 10000 for the noncentrality).

  The searches solve for the lower tail; for upper-tail targets, and tiny
  ones in particular, use \code{\link{qnchisq}}, \code{\link{nchisq_df}}
  and \code{\link{nchisq_ncp}} with \code{lower.tail = FALSE}.
}
\value{
  A data frame with one row per call: \code{which}; \code{p}, \code{q},
  \code{x}, \code{df} and \code{ncp} as the driver left them (\code{q} is
  \code{NA} unless \code{which} is 1); \code{value}, the computed quantity
  (\code{p} for \code{which} 1), \code{NA} unless \code{status} is 0;
  \code{status}; and \code{bound}, \code{NA} where the driver did not
  write it.
}
\seealso{\code{\link{pnchisq}}.}
\examples{
cdfchn(1, x = 10, df = 3, ncp = 2)
cdfchn(2:4, p = 0.5, x = 10, df = 3, ncp = 2)

## Refused arguments and a failed search.
cdfchn(c(0, 2, 1, 4), p = c(0.5, 1, 0.5, 0.9), x = 1, df = c(1, 1, 0, 1),
       ncp = 0)
}
\keyword{distribution}
