#pragma once
// The public half of the key that signs the program's release packages. The updater offers no
// package whose Ed25519 signature this key does not verify. The private half never belongs in
// the source tree: it stays with whoever signs the releases, and a new signer replaces these
// bytes with the public half of their own key.

#include <array>
#include <cstdint>

namespace update {

inline constexpr std::array<std::uint8_t, 32> ReleasePublicKey = {
    0x54, 0x7f, 0x20, 0x5d, 0x04, 0x59, 0x23, 0xdb, 0x13, 0x01, 0x65, 0x5c, 0x04, 0x7d, 0x32, 0x37,
    0x21, 0xa6, 0xe5, 0x59, 0x34, 0x79, 0x74, 0xfa, 0xd4, 0x5e, 0x6e, 0x2f, 0x10, 0x41, 0xcc, 0x89,
};

} // namespace update
