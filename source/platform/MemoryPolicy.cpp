#include "platform/MemoryPolicy.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

// A change of a long text parses it again whole, which takes and frees megabytes in
// large blocks (the engine's token slabs, the text handed to the parse, the
// parse kept of a large text). The C library serves large blocks from the
// system and gives them back when freed only until the first one is freed:
// from then on it raises its threshold and keeps such blocks in its heap,
// where what a parse freed stays with the process and the holes it leaves
// among what lives grow with every parse. A fixed threshold keeps large
// blocks going back to the system.
void MemoryPolicy::returnLargeBlocksToTheSystem()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}
