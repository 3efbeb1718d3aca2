/*
 * The checksums of the batch journal (journal.cpp): the word-wise sum journals are written with
 * and the byte-wise FNV-1a 64 of the journals earlier versions wrote.
 */
#include "dbf/journalsum.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace dbf {
namespace {

constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t loadWord(const char* p) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
        std::uint64_t le = 0;
        for (int i = 0; i < 8; ++i) {
            le = (le << 8) | ((w >> (8 * i)) & 0xFF);
        }
        w = le;
    }
    return w;
}

// The rounds of the xxHash64 design: each takes a word through a multiplication, a rotation and
// another multiplication, all bijections, so a journal that differs in one word always sums
// differently in that lane; the rotation between the two products keeps differences in the top
// bits of two words from cancelling, as they would under a plain multiply-xor.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ull;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ull;

std::uint64_t mixRound(std::uint64_t lane, std::uint64_t word) {
    return std::rotl(lane + word * kP2, 31) * kP1;
}

std::uint64_t merge(std::uint64_t h, std::uint64_t lane) {
    return (h ^ mixRound(0, lane)) * kP1 + kP4;
}

} // namespace

std::uint64_t journalFnv1a(std::string_view bytes) {
    std::uint64_t h = kFnvBasis;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= kFnvPrime;
    }
    return h;
}

std::uint64_t journalWordSum(std::string_view bytes) {
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::uint64_t lane[4] = {kP1 + kP2, kP2, 0, 0 - kP1};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int k = 0; k < 4; ++k) {
            lane[k] = mixRound(lane[k], loadWord(data + i + 8 * k));
        }
    }
    std::uint64_t h = std::rotl(lane[0], 1) + std::rotl(lane[1], 7) + std::rotl(lane[2], 12) +
                      std::rotl(lane[3], 18);
    for (const std::uint64_t l : lane) {
        h = merge(h, l);
    }
    h += size;
    for (; i + 8 <= size; i += 8) {
        h = std::rotl(h ^ mixRound(0, loadWord(data + i)), 27) * kP1 + kP4;
    }
    for (; i < size; ++i) {
        h = std::rotl(h ^ (static_cast<unsigned char>(data[i]) * kP5), 11) * kP1;
    }
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    return h ^ (h >> 32);
}

} // namespace dbf
