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
//
// Fixing it also fixes the heap's trim threshold, which the library raises
// with its own (to twice it): left at 128 KiB, the heap gave pages back and
// took them again for every piece of a long paragraph laid out (a few
// hundred kilobytes of the text layout's buffers each), and each return
// interrupts every processor the program runs on. A long line of 5 MB pasted
// froze the window three times as long. Twice the fixed threshold, as the
// library would have it.
void MemoryPolicy::returnLargeBlocksToTheSystem()
{
#ifdef __GLIBC__
    constexpr int largeBlock = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, largeBlock);
    mallopt(M_TRIM_THRESHOLD, 2 * largeBlock);
#endif
}
