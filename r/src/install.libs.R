# Installs the package's two shared objects: the host object (dravic.so or
# dravic.dll, which R loads) and the library it links against, whose file
# name ./configure wrote to library-file.
library <- readLines("library-file", warn = FALSE)[1L]
objects <- c(paste0("dravic", SHLIB_EXT), library)
dest <- file.path(R_PACKAGE_DIR, paste0("libs", R_ARCH))
dir.create(dest, recursive = TRUE, showWarnings = FALSE)
stopifnot(all(file.copy(objects, dest, overwrite = TRUE)))
if (file.exists("symbols.rds")) file.copy("symbols.rds", dest, overwrite = TRUE)
