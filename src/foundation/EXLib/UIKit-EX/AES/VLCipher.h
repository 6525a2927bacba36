#pragma once

#include <cstddef>
#include <cstdint>

// The app's own 64-bit block cipher for small stored data (the weather city ids among them) and
// its file functions. Enciphered data has no header: the plain data zero-filled to a multiple of
// 8 bytes, enciphered block by block in place; deciphering keeps the zero fill. Chaining runs only
// within one call, so data enciphered in chunks must be deciphered in the same chunks.

// The two fixed 7-byte keys: one for data (texts, the city list), one for files.
extern const unsigned char VL_CipherDataKey[7];
extern const unsigned char VL_CipherFileKey[7];

// The mixing function F of one round.
std::uint32_t VL_CipherRound(std::uint32_t half, std::uint32_t subkey);
// The length rounded up to a multiple of 8 (0 stays 0).
std::size_t VL_CipherPadLength(std::size_t length);
// In place, every block whose offset is below the length; the buffer must hold
// VL_CipherPadLength(length) bytes.
void VL_CipherEncrypt(const unsigned char key[7], unsigned char *buffer, std::size_t length);
void VL_CipherDecrypt(const unsigned char key[7], unsigned char *buffer, std::size_t length);

// One chunk (at most 1024 bytes) under the file key; answers the padded length.
std::size_t VL_AESEncodeChunk(unsigned char *buffer, std::size_t length);
std::size_t VL_AESDecodeChunk(unsigned char *buffer, std::size_t length);

// The source file enciphered (deciphered) in 1024-byte chunks into the target, whose former
// content is replaced. 0 on success, -1 when either file can not be opened or both paths name one
// file (which is left alone), 1 after a short write ("write failed!" on standard output; the
// partly written target stays).
int VL_AESEFile(const char *sourcePath, const char *targetPath);
int VL_AESDFile(const char *sourcePath, const char *targetPath);
