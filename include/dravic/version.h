/* The version of dravic these headers belong to, as numbers for the
 * preprocessor (C and C++). The project's one version is the file VERSION
 * at the root of the source tree; the build stops when these numbers differ
 * from it, so they cannot drift apart. */
#ifndef DRAVIC_VERSION_H
#define DRAVIC_VERSION_H

#define DRAVIC_VERSION_MAJOR 1
#define DRAVIC_VERSION_MINOR 0
#define DRAVIC_VERSION_PATCH 0

/* One number that orders versions: major * 10000 + minor * 100 + patch. */
#define DRAVIC_VERSION \
  (DRAVIC_VERSION_MAJOR * 10000 + DRAVIC_VERSION_MINOR * 100 + DRAVIC_VERSION_PATCH)

#endif
