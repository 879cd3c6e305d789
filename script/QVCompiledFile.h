#pragma once
// The compiled game file: a 56-byte list-file header, the entry count, the
// root's type number, the statement tree in its binary form and one spare
// byte, all scrambled with the game-data key (QVScriptSource::compiledFile).
#include <cstdint>
#include <string>

#include "foundation/QVFileHeader.h"

// The game definition setting that holds the key material: [Definition]
// "GameDataKey". When it is absent or empty the program's own material is
// used, so files made without the setting stay readable.
constexpr const char* kGameDataKeySection = "Definition";
constexpr const char* kGameDataKeySetting = "GameDataKey";
// Header texts of every compiled game file.
constexpr const char* kCompiledFileVersion = "02.00";
constexpr const char* kCompiledFileTitle = "qvs_msg";
// Offsets in the compiled file: the list-file header, then the entry count.
constexpr uint32_t kCompiledHeaderSize = QVFileHeader::kSize;
constexpr uint32_t kCompiledEntryCountOffset = kCompiledHeaderSize;
constexpr uint32_t kCompiledRootTypeOffset = 60;
constexpr uint32_t kCompiledTreeOffset = 64;

// The header that generation writes: marker 0 and the two texts above, every
// other byte zero. out receives kCompiledHeaderSize bytes.
void buildCompiledFileHeader(uint8_t* out);

// Builds the game-data key: each character of the key material XORed with the
// decimal text of the key number, repeated over the material's length.
// material: the setting's text; null or empty selects the program's own
// 14-character material. Always true.
bool buildGameDataKey(std::string& key, int& length, const char* material = nullptr);

