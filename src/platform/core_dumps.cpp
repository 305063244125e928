/*
 * Zeroes the core-size limit through setrlimit; forked and exec'd children inherit it.
 */
#include "platform/core_dumps.h"

#include <sys/resource.h>

bool DisableCoreDumps() {
  struct rlimit none {};
  return setrlimit(RLIMIT_CORE, &none) == 0;
}
