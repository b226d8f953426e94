\name{nchisq_power}
\alias{nchisq_power}
\alias{nchisq_ncp_for_power}
\title{Power of Chi-Square Tests}
\description{
  The power of a chi-square test of level \code{alpha} against a
  noncentral alternative, and the noncentrality needed for a given power.
}
\usage{
nchisq_power(df, ncp, alpha = 0.05, log.p = FALSE)
nchisq_ncp_for_power(df, power, alpha = 0.05, log.p = FALSE)
}
\arguments{
  \item{df}{degrees of freedom of the test, positive and finite.}
  \item{ncp}{noncentrality of the alternative, non-negative and below
    \eqn{2^{32}} (the largest the library's cumulative serves); larger
    values give \code{NaN} with a warning.}
  \item{power}{the power wanted, in [0, 1].}
  \item{alpha}{the level of the test, in [0, 1].}
  \item{log.p}{logical; if \code{TRUE} \code{alpha} and \code{power}
    are given (and the power returned) as their logs, which carries levels
    and powers below the double range.}
}
\details{
  The test rejects when its statistic exceeds the critical value
  \code{qnchisq(alpha, df, lower.tail = FALSE)}, the upper \code{alpha}
  quantile of the central distribution. Its power against the alternative
  with noncentrality \code{ncp} is the upper tail of the noncentral
  distribution at the critical value,
  \code{pnchisq(crit, df, ncp, lower.tail = FALSE)}. Both are the C++
  interface's, to full precision, so the power at \code{ncp = 0} is
  \code{alpha} to within what one step between neighbouring doubles of the
  critical value moves the tail.
  \code{nchisq_ncp_for_power} solves that for \code{ncp} with the
  interface's noncentrality inverse; a power below \code{alpha} has no
  solution (\code{NaN} with a warning that it would lie below 0), a power
  equal to \code{alpha} gives 0 and a power of 1 none below \eqn{2^{32}}
  (\code{NaN} with a warning that it would lie above). For a sample size,
  divide the noncentrality by the effect size per observation (for
  instance \eqn{n = ncp / w^2} for Cohen's \eqn{w}).
}
\value{
  The power, or the noncentrality, of the length of the longest argument.
}
\seealso{\code{\link{pnchisq}}, \code{\link{nchisq_ncp}}.}
\examples{
nchisq_power(df = 3, ncp = c(0, 5, 10, 20))
ncp <- nchisq_ncp_for_power(df = 3, power = 0.8)
ncp
nchisq_power(3, ncp)

## Sample size for Cohen's w = 0.3 with 3 degrees of freedom.
ceiling(ncp / 0.3^2)

## Power curves.
ncp <- seq(0, 30, length.out = 121)
plot(ncp, nchisq_power(1, ncp), type = "l", ylim = c(0, 1),
     xlab = "noncentrality", ylab = "power",
     main = "Power of the chi-square test, alpha = 0.05")
for (k in c(2, 5, 10)) lines(ncp, nchisq_power(k, ncp), lty = k)
abline(h = 0.8, col = "grey")
legend("bottomright", legend = paste("df =", c(1, 2, 5, 10)),
       lty = c(1, 2, 5, 10))
}
\keyword{distribution}
\keyword{htest}
