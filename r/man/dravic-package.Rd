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
  \code{NA} or \code{NaN} (with one warning per call), and the other
  elements keep theirs.

  The compiled code is the 'dravic' library's C++ interface: the package's
  shared object runs it on R's vectors through registered \code{.Call}
  entry points, so every element is the interface's own value, and
  registers the library's twenty C routines (in a shared object of their
  own, every argument by address) for \code{.C}, found by their names.
  \code{vignette("dravic")} compares the accuracy with \code{stats} and
  shows a sample-size workflow and the log scale.
}
\keyword{package}
