# The library's distribution driver, one call per row: given three of p, x,
# df and ncp, computes the fourth (which 1: p and q, 2: x, 3: df, 4: ncp).
# Nothing is checked in R: the driver's own status and bound come back.
cdfchn <- function(which, p = NA_real_, x = NA_real_, df = NA_real_,
                   ncp = NA_real_) {
  if (!is.numeric(which) && !is.logical(which))
    stop("non-numeric argument 'which'", call. = FALSE)
  a <- recycle_args(which = which, p = p, x = x, df = df, ncp = ncp)
  v <- a$values
  n <- a$n
  none <- rep_len(NA_real_, n)
  out <- data.frame(which = suppressWarnings(as.integer(v$which)), p = v$p,
                    q = none, x = v$x, df = v$df, ncp = v$ncp, value = none,
                    status = rep_len(NA_integer_, n), bound = none)
  for (i in seq_len(n)) {
    # which beyond the int range (or NA) reaches the driver as NA, an int
    # that is neither 1 to 4, so the driver refuses it with status -1.
    w <- suppressWarnings(as.integer(v$which[i]))
    r <- lib_cdfchn(w, v$p[i], v$x[i], v$df[i], v$ncp[i])
    out$p[i] <- r$p
    out$q[i] <- r$q
    out$x[i] <- r$x
    out$df[i] <- r$df
    out$ncp[i] <- r$nonc
    out$status[i] <- r$status
    out$bound[i] <- r$bound
    if (r$status == 0L)
      out$value[i] <- switch(w, r$p, r$x, r$df, r$nonc)
  }
  out
}
