\name{dravic-package}
\alias{dravic-package}
\alias{dravic}
\docType{package}
\title{The Noncentral Chi-Square Distribution, Accurate in Both Tails}
\description{
  An R interface to the \pkg{dravic} library: the noncentral chi-square
  distribution function (\code{\link{pnchisq}}), its quantiles
  (\code{\link{qnchisq}}), its density (\code{\link{dnchisq}}) and
  random numbers (\code{\link{rnchisq}}), the degrees of freedom and the
  noncentrality for a given probability (\code{\link{nchisq_df}},
  \code{\link{nchisq_ncp}}), power analysis (\code{\link{nchisq_power}},
  \code{\link{nchisq_ncp_for_power}}, and \code{\link{power_chisq_test}}
  in the style of \code{power.t.test}) and the library's driver itself
  (\code{\link{cdfchn}}).
}
\details{
  The functions follow the conventions of R's own distribution functions.
  Upper tails are computed directly, not as \code{1 - p}, and upper-tail
  targets are solved as upper tails, so tiny upper-tail probabilities and
  their quantiles stay accurate.

  No valid call stops with an error: an element without a value gives
  \code{NA} or \code{NaN} (with one warning per call) or its limit, and the
  other elements keep theirs.

  The compiled code is the library's C interface, twenty routines that
  take every argument by address; R calls them by name with \code{.C}.
}
\keyword{package}
