/*
 * The free functions convert integers and doubles at a raw pointer or at the end of a string and
 * check nothing, so the caller has to know that the bytes are there. ByteReader builds on them: a
 * read first passes need(), then moves the one shared position forward. Fields therefore have to
 * be read in the order in which they lie in the buffer.
 */
#pragma once
// Little-endian helpers for the binary formats of the library. ByteReader checks every read
// against the end of its buffer and throws XlsError instead of reading past it.

#include "xls/error.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace xls {

inline std::uint16_t get16(const char* p) {
    // Without the casts to unsigned char, a byte of 0x80 or more would be sign-extended where char
    // is signed. Bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      (static_cast<unsigned char>(p[1]) << 8));
}
inline std::uint32_t get32(const char* p) {
    return static_cast<std::uint32_t>(get16(p)) | (static_cast<std::uint32_t>(get16(p + 2)) << 16);
}
inline void put16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
inline void put32(char* p, std::uint32_t v) {
    put16(p, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void append16(std::string& s, std::uint16_t v) {
    char b[2];
    put16(b, v);
    s.append(b, 2);
}
inline void append32(std::string& s, std::uint32_t v) {
    char b[4];
    put32(b, v);
    s.append(b, 4);
}
inline double getDouble(const char* p) {
    double d;
    // Copying the bytes works at any alignment, where reading through a double pointer would not.
    std::memcpy(&d, p, 8);
    return d;
}
inline void appendDouble(std::string& s, double d) {
    char b[8];
    std::memcpy(b, &d, 8);
    s.append(b, 8);
}

class ByteReader {
public:
    ByteReader(std::string_view data, const char* what)
        : m_data(data)
        , m_what(what) {}
    std::size_t pos() const { return m_pos; }
    std::size_t remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    void need(std::size_t n) const {
        // n is compared with what is left instead of being added to m_pos, so a huge n cannot wrap
        // around and pass.
        if (n > remaining())
            throw XlsError(std::string("damaged file: ") + m_what + " is truncated");
    }
    std::uint8_t u8() {
        need(1);
        return static_cast<std::uint8_t>(m_data[m_pos++]);
    }
    std::uint16_t u16() {
        need(2);
        auto v = get16(m_data.data() + m_pos);
        m_pos += 2;
        return v;
    }
    std::uint32_t u32() {
        need(4);
        auto v = get32(m_data.data() + m_pos);
        m_pos += 4;
        return v;
    }
    double f64() {
        need(8);
        auto v = getDouble(m_data.data() + m_pos);
        m_pos += 8;
        return v;
    }
    // The view points into the reader's buffer and is valid only as long as that buffer is.
    std::string_view bytes(std::size_t n) {
        need(n);
        auto v = m_data.substr(m_pos, n);
        m_pos += n;
        return v;
    }
    void skip(std::size_t n) { bytes(n); }

private:
    std::string_view m_data;
    const char* m_what;
    std::size_t m_pos = 0;
};

} // namespace xls
