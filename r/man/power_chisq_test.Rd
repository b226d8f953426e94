\name{power_chisq_test}
\alias{power_chisq_test}
\title{Power Calculations for Chi-Square Tests}
\description{
  Computes the power of a chi-square test, or determines the sample size,
  the effect size or the significance level that gives a power, in the
  style of \code{\link[stats]{power.t.test}}. Each given argument may be
  a vector; they are recycled to the longest length, as
  \code{pwr::pwr.chisq.test} takes them.
}
\usage{
power_chisq_test(w = NULL, N = NULL, df = NULL, sig.level = 0.05,
                 power = NULL)
}
\arguments{
  \item{w}{effect size (Cohen's w), positive.}
  \item{N}{total number of observations, positive.}
  \item{df}{degrees of freedom of the test, positive; always given.}
  \item{sig.level}{significance level (type I error probability), strictly
    between 0 and 1.}
  \item{power}{power of the test (1 minus the type II error probability),
    strictly between \code{sig.level} and 1.}
}
\details{
  Exactly one of \code{w}, \code{N}, \code{sig.level} and \code{power} must
  be \code{NULL} (pass \code{sig.level = NULL} explicitly to solve for it);
  that one is computed from the others. Under the alternative the
  statistic follows the noncentral chi-square distribution with
  noncentrality \eqn{N w^2}; the test rejects above the upper
  \code{sig.level} quantile of the central distribution, and its power is
  the noncentral upper tail there.

  Each element is solved for the unknown on its own. Every quantile and
  noncentrality on the way is the C++ interface's, to full precision, so
  the power achieved at the \code{N} found equals the power asked for to
  within \code{1e-9} against an independent evaluation with \code{qchisq}
  and \code{pchisq} (the package's tests hold it over a grid of \code{w},
  \code{df}, power and level). Errors and warnings name the call of
  \code{power_chisq_test} itself.
}
\value{
  An object of class \code{"power.htest"}: a list of the arguments (the
  computed one included) with \code{method} and \code{note}, printed as
  base R prints power calculations.
}
\seealso{\code{\link{nchisq_power}}, \code{\link{nchisq_ncp_for_power}},
  \code{\link[stats]{power.t.test}}.}
\examples{
## Sample size for w = 0.3 with 3 degrees of freedom and power 0.8.
power_chisq_test(w = 0.3, df = 3, power = 0.8)

## Power with 100 observations, and the effect size detectable with them.
power_chisq_test(w = 0.3, N = 100, df = 3)
power_chisq_test(N = 100, df = 3, power = 0.8)

## Sample sizes for several effect sizes at once.
power_chisq_test(w = c(0.1, 0.3, 0.5), df = 3, power = 0.8)

## The level at which 100 observations give power 0.8 against w = 0.3.
power_chisq_test(w = 0.3, N = 100, df = 3, power = 0.8, sig.level = NULL)
}
\keyword{htest}
