/*
 * Computes SHA-256 in one pass over bytes held in memory. Sha256Hex feeds each whole 64-byte block
 * to AddBlock, builds one or two padded final blocks from the remainder, and prints the eight
 * state words as hex. AddBlock expands a block into 64 big-endian message words and runs 64 rounds
 * over a copy of the state, then adds the copy back.
 */
#include "platform/posix/shell/sha256.h"

#include <array>
#include <cstdint>

namespace platform::posix_shell {
namespace {

// One constant per round, indexed by the round number in AddBlock.
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t RotateRight(std::uint32_t value, int count) {
    // count must be 1 to 31, since 0 would shift by 32, which is undefined for a 32-bit value;
    // every call here passes 2 to 25.
    return (value >> count) | (value << (32 - count));
}

void AddBlock(const unsigned char* block, std::array<std::uint32_t, 8>* state) {
    std::array<std::uint32_t, 64> words{};
    for (int index = 0; index < 16; ++index) {
        // Bytes are read big-endian: the block's first byte becomes the word's top byte.
        words[index] = static_cast<std::uint32_t>(block[4 * index]) << 24 |
                       static_cast<std::uint32_t>(block[4 * index + 1]) << 16 |
                       static_cast<std::uint32_t>(block[4 * index + 2]) << 8 |
                       static_cast<std::uint32_t>(block[4 * index + 3]);
    }
    for (int index = 16; index < 64; ++index) {
        const std::uint32_t before = words[index - 15];
        const std::uint32_t recent = words[index - 2];
        const std::uint32_t sigma0 =
            RotateRight(before, 7) ^ RotateRight(before, 18) ^ (before >> 3);
        const std::uint32_t sigma1 =
            RotateRight(recent, 17) ^ RotateRight(recent, 19) ^ (recent >> 10);
        words[index] = words[index - 16] + sigma0 + words[index - 7] + sigma1;
    }
    // The rounds work on a copy, whose sum with the old state becomes the new state at the end.
    std::array<std::uint32_t, 8> work = *state;
    for (int index = 0; index < 64; ++index) {
        const std::uint32_t sum1 =
            RotateRight(work[4], 6) ^ RotateRight(work[4], 11) ^ RotateRight(work[4], 25);
        const std::uint32_t choice = (work[4] & work[5]) ^ (~work[4] & work[6]);
        const std::uint32_t first = work[7] + sum1 + choice + kRoundConstants[index] + words[index];
        const std::uint32_t sum0 =
            RotateRight(work[0], 2) ^ RotateRight(work[0], 13) ^ RotateRight(work[0], 22);
        const std::uint32_t majority =
            (work[0] & work[1]) ^ (work[0] & work[2]) ^ (work[1] & work[2]);
        const std::uint32_t second = sum0 + majority;
        // Each round moves the eight words down by one, then work[4] gains first and work[0]
        // becomes first + second.
        for (int shifted = 7; shifted > 0; --shifted) work[shifted] = work[shifted - 1];
        work[4] += first;
        work[0] = first + second;
    }
    for (int index = 0; index < 8; ++index) (*state)[index] += work[index];
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // The largest multiple of 64 not above the size: 130 bytes give 128, leaving 2 for the tail.
    std::size_t whole = bytes.size() - bytes.size() % 64;
    for (std::size_t offset = 0; offset < whole; offset += 64) {
        AddBlock(reinterpret_cast<const unsigned char*>(bytes.data()) + offset, &state);
    }
    // The rest, a one bit, zeros, and the length in bits in the last eight bytes.
    unsigned char tail[128] = {};
    const std::size_t rest = bytes.size() - whole;
    for (std::size_t index = 0; index < rest; ++index) {
        tail[index] = static_cast<unsigned char>(bytes[whole + index]);
    }
    tail[rest] = 0x80;
    // The 0x80 byte and eight length bytes need rest + 9 bytes: up to 55 bytes of rest fit one
    // block, 56 to 63 need two. Empty input has rest 0 and still makes one block.
    const std::size_t tailSize = rest + 9 <= 64 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int index = 0; index < 8; ++index) {
        // The bit count goes in big-endian, its low byte last: 3 bytes give 24 in the tail's final
        // byte.
        tail[tailSize - 1 - index] = static_cast<unsigned char>(bits >> (8 * index));
    }
    for (std::size_t offset = 0; offset < tailSize; offset += 64) AddBlock(tail + offset, &state);

    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint32_t word : state) {
        // Each word gives eight digits, top nibble first, so eight words make 64.
        for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(word >> shift) & 0xF];
    }
    return text;
}

}  // namespace platform::posix_shell
