// The file readers: list files (whole-file, scrambled and streamed forms, both
// text forms), the archive, ini files and text-line files.
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/QVArchive.h"
#include "foundation/QVIniFile.h"
#include "foundation/QVObjectList.h"
#include "foundation/QVTextLines.h"
#include "platform/sys/File.h"
#include "support/FuzzBag.h"
#include "support/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startFuzzFiles();
    const std::string file = putFuzzFile("input", data, size);
    const char* path = file.c_str();
    {
        QVObjectList list;
        QVFileHeader header;
        list.serializePath(false, path, makeFuzzBag, &header, nullptr, 0);
    }
    {
        static const uint8_t key[] = {0x5A, 0x13, 0xC7};
        QVObjectList list;
        QVFileHeader header;
        list.serializePath(false, path, makeFuzzBag, &header, key, sizeof key);
    }
    if (std::FILE* f = plat::fs::openFile(path, "rb")) {
        QVObjectList list;
        list.serializeStream(false, f, makeFuzzBag);
        std::fclose(f);
    }
    {
        QVObjectList list;
        QVFileHeader header;
        std::string error;
        list.serializeNumberedText(false, path, &header, makeFuzzBag, QVObject::kTextFormByName,
                                   &error);
    }
    {
        QVObjectList list;
        QVFileHeader header;
        std::string error;
        list.serializeTaggedText(false, path, &header, makeFuzzBag, &error);
    }
    {
        QVArchive archive;
        if (archive.open(fuzzFolder().c_str(), "input")) {
            QVArcEntry entry;
            archive.read(nullptr, "a.bmp", entry);
        }
    }
    {
        QVIniFile ini;
        ini.load(path, ';');
        std::string value;
        ini.getString("[Definition]", "GSName", value);
    }
    {
        QVTextLines lines;
        lines.load(path, nullptr);
    }
    return 0;
}
