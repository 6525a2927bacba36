/*
 * Enciphers and deciphers buffers and files with a 64-bit block cipher of ten rounds. For each
 * 8-byte block, runCipher expands a 7-byte key into subkeys, mixes the two 32-bit halves through
 * VL_CipherRound, and midway derives the following block's key from the halves at that point. Both
 * directions live in this one template, so rounds, subkeys and key derivation must stay mirrored
 * between its two branches. The file functions pass 1024 bytes at a time to the chunk functions,
 * and the chain starts anew from the file key at every chunk.
 */
#include "foundation/EXLib/UIKit-EX/AES/VLCipher.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <utility>

#include <sys/stat.h>

const unsigned char VL_CipherDataKey[7] = {0x86, 0xFA, 0x70, 0x68, 0x71, 0xE5, 0x0F};
const unsigned char VL_CipherFileKey[7] = {0x29, 0xF0, 0x43, 0x72, 0x73, 0x90, 0x29};

namespace {

// These values are part of the stored data's format: changing any of them makes everything
// enciphered before unreadable.
const std::uint8_t kSubstitution[256] = {
    0x0E, 0xB7, 0x2A, 0x54, 0xFC, 0xAA, 0xC0, 0xF3, 0x1A, 0x9E, 0x14, 0xC8, 0xDD, 0xA4, 0x63, 0x2D,
    0x7B, 0xBF, 0x52, 0x87, 0x46, 0x16, 0x2B, 0xE2, 0xE9, 0x33, 0x4A, 0x6C, 0x1D, 0x30, 0xEE, 0xCC,
    0xBD, 0x00, 0xA3, 0xB8, 0x4D, 0x9D, 0x40, 0x08, 0xEA, 0x71, 0x9F, 0xE4, 0x5A, 0xD2, 0xD3, 0x04,
    0x70, 0x72, 0x9A, 0xF2, 0x05, 0xB1, 0x53, 0x7A, 0x3D, 0x79, 0xB4, 0x01, 0x93, 0x41, 0x5E, 0x89,
    0xD1, 0x58, 0xE7, 0x47, 0x67, 0x4E, 0xE1, 0x2C, 0x62, 0x12, 0xB2, 0x03, 0xEB, 0x49, 0x35, 0x48,
    0x8A, 0xFF, 0x6D, 0xBC, 0xA6, 0xC5, 0x07, 0x1F, 0xE8, 0x11, 0xD7, 0x8B, 0xFB, 0x83, 0xC3, 0x21,
    0x9C, 0x7C, 0xC2, 0x36, 0x7D, 0x42, 0x23, 0x99, 0x66, 0xC1, 0x55, 0x38, 0xCB, 0x3E, 0x64, 0x37,
    0x6E, 0x3C, 0xA2, 0x86, 0x74, 0x32, 0x3A, 0x0C, 0x50, 0x7E, 0x94, 0x17, 0x59, 0xEC, 0x34, 0x78,
    0xAF, 0x65, 0xA9, 0x4F, 0x75, 0x56, 0x97, 0xA5, 0xE3, 0x2F, 0x3B, 0xB6, 0x15, 0xD0, 0x09, 0x6A,
    0x90, 0x45, 0x0A, 0xDA, 0xE0, 0xFE, 0x76, 0xAC, 0xC9, 0xF4, 0x29, 0xA8, 0x69, 0xCE, 0xBA, 0x80,
    0xF7, 0xD6, 0xD9, 0x13, 0x85, 0x82, 0x51, 0xA0, 0x5D, 0x57, 0x92, 0x73, 0x95, 0x0D, 0x6B, 0x88,
    0x9B, 0x39, 0xDC, 0x02, 0x98, 0xF9, 0x68, 0x2E, 0xA7, 0x8C, 0xF5, 0xAD, 0xC4, 0xDE, 0xF0, 0xBE,
    0x8F, 0x61, 0x24, 0x28, 0x81, 0x5B, 0x26, 0x1C, 0x4B, 0x43, 0xE5, 0x25, 0x27, 0x22, 0xE6, 0x84,
    0x3F, 0x96, 0x5F, 0xFA, 0x91, 0x0F, 0xCA, 0xB5, 0x1B, 0xFD, 0x06, 0x77, 0x44, 0xAE, 0xB0, 0xB9,
    0xC6, 0xAB, 0xED, 0x6F, 0xEF, 0x8D, 0xBB, 0xF8, 0x1E, 0xCD, 0x5C, 0x4C, 0xDF, 0xDB, 0xF6, 0xB3,
    0xC7, 0xF1, 0x7F, 0x20, 0xD5, 0x8E, 0xD4, 0xD8, 0xA1, 0x60, 0xCF, 0x10, 0x31, 0x0B, 0x19, 0x18,
};
constexpr std::uint8_t kByteConstant1 = 0x5A;
constexpr std::uint8_t kByteConstant2 = 0xC3;
constexpr std::uint8_t kByteConstant3 = 0x96;
constexpr unsigned kByteRotation1 = 3;
constexpr unsigned kByteRotation2 = 5;
constexpr unsigned kByteRotation3 = 1;
constexpr unsigned kWordRotation1 = 7;
constexpr unsigned kWordRotation2 = 19;
constexpr unsigned kSubkeyShift = 11;          // the power of two of the subkey schedule
constexpr unsigned kKeyRegisterRotation = 13;  // of the 56-bit key register per subkey
constexpr int kRounds = 10;
// Must stay below kRounds - 1: deciphering derives the key once it has undone round kChainStep +
// 1, which would otherwise not exist.
constexpr int kChainStep = 4;                  // the round after which the next block's key is made
constexpr std::size_t kChunkSize = 1024;

// Bits shifted out at the top come back at the bottom; the cast drops what integer promotion keeps
// above bit 7. 0x81 by 3 gives 0x408 | 0x04, cut to 0x0C.
std::uint8_t rotateByte(std::uint8_t value, unsigned amount)
{
    return static_cast<std::uint8_t>((value << amount) | (value >> (8 - amount)));
}

std::uint32_t rotateWord(std::uint32_t value, unsigned amount)
{
    return (value << amount) | (value >> (32 - amount));
}

std::uint32_t loadBigEndian(const unsigned char *bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
        | std::uint32_t(bytes[3]);
}

void storeBigEndian(std::uint32_t value, unsigned char *bytes)
{
    bytes[0] = static_cast<unsigned char>(value >> 24);
    bytes[1] = static_cast<unsigned char>(value >> 16);
    bytes[2] = static_cast<unsigned char>(value >> 8);
    bytes[3] = static_cast<unsigned char>(value);
}

// n subkeys of one block key: H = k0 k1 k2, W = k3 .. k6, the 56-bit register H:W rotated after each.
void makeSubkeys(const unsigned char key[7], int count, std::uint32_t *subkeys)
{
    std::uint64_t reg = 0;
    // Bytes 01 02 03 04 05 06 07 give the register 0x01020304050607, so H starts as 0x010203 and W
    // as 0x04050607.
    for (int i = 0; i < 7; ++i)
        reg = (reg << 8) | key[i];
    constexpr std::uint64_t mask56 = (std::uint64_t(1) << 56) - 1;
    for (int i = 0; i < count; ++i) {
        const auto high = static_cast<std::uint32_t>(reg >> 32);   // the 24 bits of H
        const auto low = static_cast<std::uint32_t>(reg);          // W
        subkeys[i] = low + (std::uint32_t(kSubstitution[(high & 0xFF) ^ static_cast<unsigned>(i)]) << kSubkeyShift);
        // The mask cuts off the bits that the left shift pushes past bit 55; the right shift
        // brings those 13 bits back at the bottom.
        reg = ((reg << kKeyRegisterRotation) | (reg >> (56 - kKeyRegisterRotation))) & mask56;
    }
}

// The next block's key: the call's key XORed with R's low three bytes and L's four bytes.
void chainKey(const unsigned char callKey[7], std::uint32_t left, std::uint32_t right, unsigned char next[7])
{
    next[0] = callKey[0] ^ static_cast<unsigned char>(right >> 16);
    next[1] = callKey[1] ^ static_cast<unsigned char>(right >> 8);
    next[2] = callKey[2] ^ static_cast<unsigned char>(right);
    next[3] = callKey[3] ^ static_cast<unsigned char>(left >> 24);
    next[4] = callKey[4] ^ static_cast<unsigned char>(left >> 16);
    next[5] = callKey[5] ^ static_cast<unsigned char>(left >> 8);
    next[6] = callKey[6] ^ static_cast<unsigned char>(left);
}

// Works in place; a null key or buffer, or a zero length, leaves the data untouched. A length of
// 10 runs the blocks at offsets 0 and 8, reading and writing 16 bytes, so the caller must provide
// the tail.
template <bool Encrypt>
void runCipher(const unsigned char key[7], unsigned char *buffer, std::size_t length)
{
    if (!key || !buffer)
        return;
    unsigned char blockKey[7];
    // The first block uses the caller's key itself; later blocks use what chainKey put here during
    // the block before.
    std::memcpy(blockKey, key, 7);
    std::uint32_t subkeys[kRounds];
    for (std::size_t offset = 0; offset < length; offset += 8) {
        // The first block has one subkey per round. Later blocks get two, which j % count
        // alternates: even rounds take subkey 0, odd rounds subkey 1.
        const int count = offset == 0 ? kRounds : 2;
        makeSubkeys(blockKey, count, subkeys);
        unsigned char *block = buffer + offset;
        std::uint32_t left = loadBigEndian(block);
        std::uint32_t right = loadBigEndian(block + 4);
        if constexpr (Encrypt) {
            for (int j = 0; j < kRounds; ++j) {
                // One half changes by a function of the other, so deciphering can recompute the
                // same value and subtract it; VL_CipherRound itself needs no inverse.
                left += VL_CipherRound(right, subkeys[j % count]);
                if (j == kChainStep)
                    chainKey(key, left, right, blockKey);
                // With no swap after the last round, deciphering can start on the stored halves as
                // they are.
                if (j < kRounds - 1)
                    std::swap(left, right);
            }
        } else {
            for (int j = kRounds - 1; j >= 0; --j) {
                left -= VL_CipherRound(right, subkeys[j % count]);
                // Undoing round 5 brings back the halves the enciphering side chained from after round 4.
                if (j == kChainStep + 1)
                    chainKey(key, right, left, blockKey);
                if (j > 0)
                    std::swap(left, right);
            }
        }
        storeBigEndian(left, block);
        storeBigEndian(right, block + 4);
    }
}

// Whether the two paths name one file: opening the target for writing would empty the source.
bool sameFile(const char *first, const char *second)
{
    struct stat a {};
    struct stat b {};
    return ::stat(first, &a) == 0 && ::stat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

template <bool Encrypt>
int cipherFile(const char *sourcePath, const char *targetPath)
{
    if (!sourcePath || !targetPath || sameFile(sourcePath, targetPath))
        return -1;
    // The source is opened before the target so that a missing source leaves the target's content
    // alone: mode "wb" empties it at once.
    std::FILE *source = std::fopen(sourcePath, "rb");
    if (!source)
        return -1;
    std::FILE *target = std::fopen(targetPath, "wb");
    if (!target) {
        std::fclose(source);
        return -1;
    }
    int result = 0;
    unsigned char buffer[kChunkSize * 2];
    for (;;) {
        // Clearing on every pass supplies the zero fill for a short last read; otherwise bytes of
        // the previous chunk would end up in the padding.
        std::memset(buffer, 0, sizeof buffer);
        const std::size_t read = std::fread(buffer, 1, kChunkSize, source);
        if (read == 0)
            break;
        const std::size_t padded = Encrypt ? VL_AESEncodeChunk(buffer, read) : VL_AESDecodeChunk(buffer, read);
        if (std::fwrite(buffer, 1, padded, target) != padded) {
            qWarning("write failed!");
            std::fflush(stdout);
            result = 1;
            break;
        }
    }
    std::fclose(source);
    // Closing flushes what stdio still buffers, so a write error may show up only here; the check
    // on result keeps one failure from being reported twice.
    if (std::fclose(target) != 0 && result == 0) {
        qWarning("write failed!");
        std::fflush(stdout);
        result = 1;
    }
    return result;
}

} // namespace

// The low byte of half + subkey (wrapping at 32 bits) goes through the table, and the resulting c
// alters the three other bytes, each with its own rotation and constant. XORing w with two rotated
// copies then spreads the bits over the word.
std::uint32_t VL_CipherRound(std::uint32_t half, std::uint32_t subkey)
{
    const std::uint32_t a = half + subkey;
    const std::uint8_t c = kSubstitution[a & 0xFF];
    const std::uint8_t b1 = static_cast<std::uint8_t>(a >> 8) ^ rotateByte(c, kByteRotation1) ^ kByteConstant1;
    const std::uint8_t b2 = static_cast<std::uint8_t>(a >> 16) ^ rotateByte(c ^ kByteConstant2, kByteRotation2);
    const std::uint8_t b3 = static_cast<std::uint8_t>(a >> 24) ^ rotateByte(c ^ kByteConstant3, kByteRotation3);
    const std::uint32_t w = std::uint32_t(c) | (std::uint32_t(b1) << 8) | (std::uint32_t(b2) << 16)
        | (std::uint32_t(b3) << 24);
    return w ^ rotateWord(w, kWordRotation1) ^ rotateWord(w, kWordRotation2);
}

// Integer division drops the remainder: 10 gives 17 / 8 * 8 = 16, while 8 gives 15 / 8 * 8 = 8.
std::size_t VL_CipherPadLength(std::size_t length)
{
    return (length + 7) / 8 * 8;
}

void VL_CipherEncrypt(const unsigned char key[7], unsigned char *buffer, std::size_t length)
{
    runCipher<true>(key, buffer, length);
}

void VL_CipherDecrypt(const unsigned char key[7], unsigned char *buffer, std::size_t length)
{
    runCipher<false>(key, buffer, length);
}

std::size_t VL_AESEncodeChunk(unsigned char *buffer, std::size_t length)
{
    VL_CipherEncrypt(VL_CipherFileKey, buffer, length);
    return VL_CipherPadLength(length);
}

std::size_t VL_AESDecodeChunk(unsigned char *buffer, std::size_t length)
{
    VL_CipherDecrypt(VL_CipherFileKey, buffer, length);
    return VL_CipherPadLength(length);
}

// A 1030-byte source is read as 1024 and 6 bytes and written as 1024 and 8, so the target has 1032
// bytes; deciphering that yields 1032 again.
int VL_AESEFile(const char *sourcePath, const char *targetPath)
{
    return cipherFile<true>(sourcePath, targetPath);
}

int VL_AESDFile(const char *sourcePath, const char *targetPath)
{
    return cipherFile<false>(sourcePath, targetPath);
}
