#pragma once
// An owning, ordered list of property bags with its file forms: the whole-file
// binary form (optionally XOR-scrambled as a whole), the streamed binary form
// on an open stream, and the numbered and tagged text forms.
//
// Readers are strict: every record the header or count announces must be made
// and read, or the read fails; records read before a failure stay in the list.
// Writers replace their file through a temporary file, so a failed write
// leaves the old file as it was.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/QVFileHeader.h"
#include "foundation/QVObject.h"
#include "foundation/QVObjectFactory.h"

class QVObjectList {
public:
    // The streamed reader accepts at most this many records.
    static constexpr uint32_t kMaxStreamRecords = 65536;

    QVObjectList() = default;
    QVObjectList(const QVObjectList&) = delete;
    QVObjectList& operator=(const QVObjectList&) = delete;

    // Whether a line without a record prefix continues a pending record of the
    // default type (true) or completes it (false).
    virtual bool acceptPlainLine(int pendingLines, std::string& line);
    virtual ~QVObjectList();
    virtual bool serializeStream(bool write, std::FILE* stream, QVObjectFactory factory);
    // key may be null (no scrambling); keyLength 0 also means none.
    virtual bool serializePath(bool write, const char* path, QVObjectFactory factory,
                               QVFileHeader* header, const uint8_t* key, int keyLength);
    virtual bool serializeNumberedText(bool write, const char* path, QVFileHeader* header,
                                       QVObjectFactory factory, int form, std::string* error);
    virtual bool serializeTaggedText(bool write, const char* path, QVFileHeader* header,
                                     QVObjectFactory factory, std::string* error);

    void clear();
    bool getAt(int index, QVObject*& out) const;
    // The list owns object from now on.
    bool add(QVObject* object);
    size_t size() const { return items_.size(); }
    const std::vector<QVObject*>& items() const { return items_; }

    // Each appends the matching items to out (not cleared first); true when out
    // is not empty afterwards.
    static bool findByType(const std::vector<QVObject*>& items, int typeId,
                           std::vector<QVObject*>& out);
    static bool findByInt(const std::vector<QVObject*>& items, int paramId, int value,
                          std::vector<QVObject*>& out);
    static bool findByIntRange(const std::vector<QVObject*>& items, int paramId, int low,
                               int high, std::vector<QVObject*>& out);

private:
    bool writeImage(const char* path, const QVFileHeader& header, const uint8_t* key,
                    int keyLength);
    bool readImage(const char* path, QVObjectFactory factory, QVFileHeader* header,
                   const uint8_t* key, int keyLength);
    bool writeStream(std::FILE* stream);
    bool readStream(std::FILE* stream, QVObjectFactory factory);
    bool writeNumbered(const char* path, const QVFileHeader* header, int form);
    bool readNumbered(const char* path, QVFileHeader* header, QVObjectFactory factory, int form,
                      std::string* error);
    bool writeTagged(const char* path);
    bool readTagged(const char* path, const QVFileHeader* header, QVObjectFactory factory,
                    std::string* error);

    std::vector<QVObject*> items_;
};
