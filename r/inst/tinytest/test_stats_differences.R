# Where the package and stats differ, and where they agree although the
# cases are delicate: each row is a decision, with the value stats gives
# and the value the package gives (r/README.md, "Differences from stats",
# and ?pnchisq state them). The package follows the interface's limits
# where they are the mathematics.
source("helpers.R")
table <- list(
  # df = Inf: every x lies below the mass, P(X <= x) = 0 (stats: NaN with
  # a warning for pchisq, the limit for dchisq and qchisq).
  list(call = quote(pnchisq(1, Inf)), stats = NaN, dravic = 0),
  list(call = quote(pnchisq(1, Inf, 2, lower.tail = FALSE)), stats = NaN, dravic = 1),
  list(call = quote(dnchisq(1, Inf)), stats = 0, dravic = 0),
  list(call = quote(dnchisq(1, Inf, 2)), stats = NaN, dravic = 0),
  list(call = quote(qnchisq(0.5, Inf)), stats = Inf, dravic = Inf),
  list(call = quote(qnchisq(0.5, Inf, 2)), stats = NaN, dravic = Inf),
  list(call = quote(qnchisq(0, Inf)), stats = 0, dravic = 0),
  # df = 0 is the point mass e^(-ncp/2) at 0 and a continuous part: P(X <=
  # 0) is the mass, 1 at ncp = 0 (stats' central form gives 0, its
  # noncentral form the mass).
  list(call = quote(pnchisq(0, 0)), stats = 0, dravic = 1),
  list(call = quote(pnchisq(0, 0, lower.tail = FALSE)), stats = 1, dravic = 0),
  list(call = quote(pnchisq(0, 0, 1)), stats = exp(-0.5), dravic = exp(-0.5)),
  list(call = quote(qnchisq(0.5, 0)), stats = 0, dravic = 0),
  list(call = quote(qnchisq(0.5, 0, 1)), stats = 1.948256e-308, dravic = 0),
  # ncp at or above 2^32 is outside the library's range: NaN with a warning
  # (stats gives values, or a search that does not converge).
  list(call = quote(pnchisq(1, 3, 2^32)), stats = 0, dravic = NaN, warns = TRUE),
  list(call = quote(dnchisq(1, 3, 2^32)), stats = 0, dravic = NaN, warns = TRUE),
  # lower.tail coerced as stats does it: NA is TRUE, text through as.integer.
  list(call = quote(pnchisq(1, 3, lower.tail = NA)), stats = pchisq(1, 3), dravic = pchisq(1, 3)),
  list(call = quote(pnchisq(1, 3, lower.tail = "0")), stats = pchisq(1, 3, lower.tail = FALSE),
       dravic = pchisq(1, 3, lower.tail = FALSE))
)
for (row in table) {
  info <- deparse(row$call)
  got <- run(eval(row$call))
  if (!is.na(row$stats) || is.nan(row$stats)) {
    theirs <- suppressWarnings(eval(row$call, list(pnchisq = stats::pchisq,
                                                    dnchisq = stats::dchisq,
                                                    qnchisq = stats::qchisq)))
    expect_equal(theirs, row$stats, tolerance = 1e-6, info = paste("stats:", info))
  }
  expect_equal(got$value, row$dravic, tolerance = 1e-13, info = info)
  expect_identical(length(got$warnings) > 0L, isTRUE(row$warns), info = info)
}
# Beyond the mass the quantile at df = 0 is the continuous part's (stats
# gives NA): the x whose lower tail, mass included, is the target.
got <- run(qnchisq(0.9, 0, 1))
expect_identical(length(got$warnings), 0L)
expect_equal(pnchisq(got$value, 0, 1), 0.9, tolerance = 1e-13)
# Errors are worded as stats words them.
for (f in list(pnchisq, qnchisq, dnchisq)) {
  expect_error(f("1", 3), "^Non-numeric argument to mathematical function$")
}
expect_identical(conditionMessage(tryCatch(pchisq("1", 3), error = identity)),
                 conditionMessage(tryCatch(pnchisq("1", 3), error = identity)))
