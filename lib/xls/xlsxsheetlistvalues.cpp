/*
 * Packs one column of evaluated results into 64-bit words, one per row, and decodes them again by
 * row number. add() encodes a value and spills each full block to the temporary file, finish()
 * writes the remainder and flushes, and the readers go through word() and other(). That order
 * matters: once a file exists, word() looks only there, not at words still waiting in m_words. The
 * block last read is cached in mutable members, so even const reads change shared state.
 */
#include "xls/xlsxsheetlistvalues.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace xls {

namespace {

// Exponent all ones plus the top fraction bit; the 51 bits below it are free for the payload.
constexpr std::uint64_t kQuietNaN = 0x7FF8000000000000ULL;
constexpr std::uint64_t kPayload = 0x0007FFFFFFFFFFFFULL;

// What tells two values that are not numbers apart: nothing for a formula without a result.
std::string keyOf(const std::optional<eval::Value>& value) {
    if (!value)
        return {};
    // The fixed-size head gives even an empty text a key that differs from the empty one above.
    std::string key(1 + sizeof(int) + sizeof(double), '\0');
    key[0] = static_cast<char>(1 + static_cast<int>(value->kind));
    std::memcpy(&key[1], &value->error, sizeof(int));
    std::memcpy(&key[1 + sizeof(int)], &value->number, sizeof(double));
    return key + value->text;
}

} // namespace

ListValues::ListValues()
    : m_file(std::tmpfile(), &std::fclose) {}

void ListValues::add(const std::optional<eval::Value>& value) {
    std::uint64_t w = 0;
    // A NaN number is stored among the others, since its own bits could be mistaken for a place.
    if (value && value->kind == eval::Value::Kind::Number && !std::isnan(value->number)) {
        w = std::bit_cast<std::uint64_t>(value->number);
    } else {
        const auto [at, added] = m_placed.try_emplace(keyOf(value), m_others.size());
        if (added)
            m_others.push_back(value);
        // The first such value becomes 0x7FF8000000000001; payload 0 stays a plain NaN, which
        // other() does not take for a place.
        w = kQuietNaN | (std::uint64_t(at->second + 1) & kPayload);
    }
    m_words.push_back(w);
    ++m_count;
    if (m_file && m_words.size() == kBlock) {
        m_failed = m_failed || std::fwrite(m_words.data(), sizeof(std::uint64_t), kBlock,
                                           m_file.get()) != kBlock;
        m_words.clear();
    }
}

bool ListValues::finish() {
    if (m_file && !m_words.empty()) {
        m_failed = m_failed || std::fwrite(m_words.data(), sizeof(std::uint64_t), m_words.size(),
                                           m_file.get()) != m_words.size();
        m_words = std::vector<std::uint64_t>();
    }
    if (m_file)
        m_failed = m_failed || std::fflush(m_file.get()) != 0;
    m_placed = {}; // only reads follow
    return !m_failed;
}

std::uint64_t ListValues::word(int i) const {
    const auto at = static_cast<std::size_t>(i);
    if (!m_file)
        return m_words[at];
    // Row 5000 is in the block starting at 4096, at index 904.
    const std::size_t start = at / kBlock * kBlock;
    if (start != m_blockStart) {
        m_block.resize(std::min(kBlock, m_count - start));
        // Cleared before reading, so a failed read never leaves a half-filled block marked as
        // cached.
        m_blockStart = static_cast<std::size_t>(-1);
        const bool read = std::fseek(m_file.get(), static_cast<long>(start * sizeof(std::uint64_t)),
                                     SEEK_SET) == 0 &&
                          std::fread(m_block.data(), sizeof(std::uint64_t), m_block.size(),
                                     m_file.get()) == m_block.size();
        if (!read) // finish() said the file was good
            return std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN());
        m_blockStart = start;
    }
    return m_block[at - start];
}

std::optional<std::size_t> ListValues::other(std::uint64_t word) const {
    if ((word & ~kPayload) != kQuietNaN || (word & kPayload) == 0 ||
        (word & kPayload) > m_others.size())
        return std::nullopt;
    return std::size_t((word & kPayload) - 1);
}

bool ListValues::unknown(int i) const {
    const auto at = other(word(i));
    return at && !m_others[*at];
}

eval::Value ListValues::value(int i) const {
    const std::uint64_t w = word(i);
    if (const auto at = other(w))
        return m_others[*at].value_or(eval::Value{});
    return eval::Value::ofNumber(std::bit_cast<double>(w));
}

} // namespace xls
