// A library with thread-local variables, loaded at run time by the exit leak
// check's tests: the loader makes each thread's block of them on the
// thread's first use, in the heap, as it does for the JPEG library the
// program's image plugin loads.

#include <stdlib.h>

#define SV_PROBE_EXPORT __attribute__((visibility("default")))

static _Thread_local int counter;
static _Thread_local void* kept;

// The calling thread's counter (its first call makes the thread's block).
SV_PROBE_EXPORT int* sv_probe_counter_address(void) { return &counter; }

// Allocates a block that only the calling thread's variable points to.
SV_PROBE_EXPORT void sv_probe_keep_block(void) { kept = malloc(64); }
