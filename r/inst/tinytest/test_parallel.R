# Splitting a vector across processes gives the same doubles as one process:
# each element's result depends on that element alone (the solvers' state
# is per process, and each search starts afresh). Forked workers
# (mclapply; not on Windows, which has no fork) and a PSOCK cluster of two
# fresh R processes, which load the package from this library path.
library(parallel)
x <- seq(0.25, 80, length.out = 240)
chunks <- split(x, rep(1:4, each = 60))
work <- function(v) {
  list(p = dravic::pnchisq(v, 3, 12, lower.tail = FALSE),
       x = dravic::qnchisq(v / 81, 3, 12),
       ncp = dravic::nchisq_ncp(0.01, v, 3),
       power = dravic::nchisq_power(v, 5))
}
serial <- lapply(chunks, work)

if (.Platform$OS.type != "windows") {
  forked <- mclapply(chunks, work, mc.cores = 2)
  expect_identical(forked, serial, info = "mclapply with 2 cores")
}

cluster <- makePSOCKcluster(2)
clusterCall(cluster, function(paths) invisible(.libPaths(paths)), .libPaths())
psock <- parLapply(cluster, chunks, work)
stopCluster(cluster)
expect_identical(psock, serial, info = "PSOCK cluster of 2 workers")
