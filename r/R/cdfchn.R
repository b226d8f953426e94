# The library's distribution driver, one call per row: given three of p, x,
# df and ncp, computes the fourth (which 1: p and q, 2: x, 3: df, 4: ncp).
# Nothing is checked in R: the driver's own status and bound come back. The
# driver is the library's cdfchn_, registered for .C() by the host code.
cdfchn <- function(which, p = NA_real_, x = NA_real_, df = NA_real_,
                   ncp = NA_real_) {
  args <- list(which = which, p = p, x = x, df = df, ncp = ncp)
  for (name in names(args)) {
    if (!is.numeric(args[[name]]) && !is.logical(args[[name]]))
      stop(sprintf("non-numeric argument '%s'", name), call. = FALSE)
  }
  lengths <- lengths(args)
  n <- if (any(lengths == 0L)) 0L else max(lengths)
  v <- lapply(args, function(a) rep_len(as.double(a), n))
  # which beyond the int range (or NA) reaches the driver as NA, an int that
  # is neither 1 to 4, so the driver refuses it with status -1.
  w <- suppressWarnings(as.integer(v$which))
  p <- v$p
  x <- v$x
  df <- v$df
  ncp <- v$ncp
  q <- rep_len(NA_real_, n)
  bound <- rep_len(NA_real_, n)
  status <- rep_len(NA_integer_, n)
  for (i in seq_len(n)) {
    r <- .C(C_cdfchn_, w[i], p[i], NA_real_, x[i], df[i], ncp[i], NA_integer_,
            NA_real_, NAOK = TRUE)
    p[i] <- r[[2L]]
    q[i] <- r[[3L]]
    x[i] <- r[[4L]]
    df[i] <- r[[5L]]
    ncp[i] <- r[[6L]]
    status[i] <- r[[7L]]
    bound[i] <- r[[8L]]
  }
  value <- rep_len(NA_real_, n)
  solved <- which(status == 0L & w %in% 1:4)
  value[solved] <- cbind(p, x, df, ncp)[cbind(solved, w[solved])]
  data.frame(which = w, p = p, q = q, x = x, df = df, ncp = ncp, value = value,
             status = status, bound = bound)
}
