// Taking the map out of an ITMZ archive (a zip archive) held in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dstring.h"

// The largest map text read out of an archive.
constexpr uint64_t ITMZ_MAP_MAX_SIZE = 64ull << 20;
// How many bytes checking an archive inflates at most, all members together.
constexpr uint64_t ITMZ_CHECK_BUDGET = 256ull << 20;

// The text of the member "mapdata.xml" (name in either case) in a new string,
// after the whole archive has been checked: headers, sizes and the CRC-32 of
// every member. Nothing when the archive cannot be opened, does not check out
// or has no readable map of at most `map_limit` bytes; the reason goes to
// standard error. No allocation follows a size the archive declares: the text
// grows with what is inflated, and must come out at exactly the declared size.
DString *itmz_archive_map(const char *bytes, size_t length, uint64_t map_limit = ITMZ_MAP_MAX_SIZE);
