# The density, the distribution function, the quantile function and random
# numbers of the noncentral chi-square distribution, with R's argument
# conventions (conventions.R) over the C++ interface's values: each element
# is one call of the interface (src/host/host.cpp).

dnchisq <- function(x, df, ncp = 0, log = FALSE) {
  call <- sys.call()
  r <- .Call(C_density, numeric_arg(x, call), numeric_arg(df, call),
             numeric_arg(ncp, call), as_flag(log))
  finish(r, list(x, df, ncp), call, central_form = missing(ncp))
}

pnchisq <- function(q, df, ncp = 0, lower.tail = TRUE, log.p = FALSE) {
  call <- sys.call()
  r <- .Call(C_tails, numeric_arg(q, call), numeric_arg(df, call),
             numeric_arg(ncp, call), as_flag(lower.tail), as_flag(log.p))
  finish(r, list(q, df, ncp), call, central_form = missing(ncp))
}

qnchisq <- function(p, df, ncp = 0, lower.tail = TRUE, log.p = FALSE) {
  call <- sys.call()
  r <- .Call(C_quantile, numeric_arg(p, call), numeric_arg(df, call),
             numeric_arg(ncp, call), as_flag(lower.tail), as_flag(log.p))
  finish(r, list(p, df, ncp), call, central_form = missing(ncp), kind = "x")
}

# Random numbers: base R's generator, for a complete d/p/q/r set.
rnchisq <- function(n, df, ncp = 0) stats::rchisq(n, df, ncp)

# The two solvers R's own distribution functions lack: the degrees of
# freedom and the noncentrality at which the distribution has a given tail
# probability at a given point.
nchisq_df <- function(p, x, ncp, lower.tail = TRUE, log.p = FALSE) {
  call <- sys.call()
  r <- .Call(C_find_df, numeric_arg(p, call), numeric_arg(x, call),
             numeric_arg(ncp, call), as_flag(lower.tail), as_flag(log.p))
  finish(r, list(p, x, ncp), call, kind = "df")
}

nchisq_ncp <- function(p, x, df, lower.tail = TRUE, log.p = FALSE) {
  call <- sys.call()
  r <- .Call(C_find_nonc, numeric_arg(p, call), numeric_arg(x, call),
             numeric_arg(df, call), as_flag(lower.tail), as_flag(log.p))
  finish(r, list(p, x, df), call, kind = "ncp")
}
