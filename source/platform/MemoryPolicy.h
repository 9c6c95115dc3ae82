#pragma once

// How the program's memory allocator treats large blocks; set once, at the
// start of the program, before it allocates much.
namespace MemoryPolicy {

// Blocks of a megabyte and more come from the system and go back to it
// when freed, whatever was freed before.
void returnLargeBlocksToTheSystem();

} // namespace MemoryPolicy
