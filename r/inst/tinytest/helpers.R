# Shared by the test files: run an expression and keep its value and the
# messages of the warnings it raised.
run <- function(expr) {
  warnings <- character()
  value <- withCallingHandlers(expr, warning = function(w) {
    warnings <<- c(warnings, conditionMessage(w))
    invokeRestart("muffleWarning")
  })
  list(value = value, warnings = warnings)
}

# Largest relative error of got against want (elementwise, want nonzero).
max_rel_error <- function(got, want) max(abs(got - want) / abs(want))

reference <- function(kind) {
  # tinytest runs each file in this directory, beside the data.
  rows <- read.csv("tails.csv", comment.char = "#", stringsAsFactors = FALSE)
  rows[rows$kind == kind, ]
}
