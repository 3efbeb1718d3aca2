#pragma once
// The checksums of the batch journal: journalWordSum, which journals are written with, runs over
// little-endian 64-bit words in four lanes, rounds of the xxHash64 design (not its exact output);
// the journal holds every record a batch rewrites, so a byte at a time was its hottest loop.
// journalFnv1a is the byte-wise FNV-1a 64 of the journals earlier versions wrote, still played
// back. Neither is a defence against a forger, only against a journal cut short or damaged.

#include <cstdint>
#include <string_view>

namespace dbf {

std::uint64_t journalWordSum(std::string_view bytes);
std::uint64_t journalFnv1a(std::string_view bytes);

} // namespace dbf
