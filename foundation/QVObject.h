#pragma once
// The property bag under every stored, sent or compiled record: parameter ids
// mapped to cp932 text values (numbers as decimal text), in ascending id order.
//
// A subclass registers its parameters (registerDefaults, called from its own
// constructor). The set operations replace only present ids; the add operations
// also insert. The memory, file and by-id text readers store only ids that
// acceptsStoredId admits - by default the ids present in the bag, i.e. the
// registered ones - so a crafted record cannot inject parameters; the by-name
// text reader accepts only names whose ids are present (checkParamName). A class whose
// records carry ids it does not register (a statement's line number in id 0, a
// save record's numbered variables) widens acceptsStoredId.
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "foundation/QVParamEntry.h"
#include "foundation/QVValueBlock.h"

class QVObject {
public:
    // The binary readers accept fewer values than this in one bag.
    static constexpr uint32_t kMaxValueCount = 1024;
    static constexpr int kDefaultMaxTextLength = 4096;
    // Text forms: elements named by id ("%8d") or by parameter name.
    static constexpr int kTextFormById = 1;
    static constexpr int kTextFormByName = 2;

    QVObject() = default;
    QVObject(const QVObject&) = delete;
    QVObject& operator=(const QVObject&) = delete;
    virtual ~QVObject();

    // False when a name occurs twice (exact comparison); error names it.
    virtual bool checkParams(const std::vector<std::string>& names, std::string* error);
    // True when name maps to a present id; value is for subclasses.
    virtual bool checkParamName(const char* name, const char* value, std::string* error);
    // Every value text is shorter than this.
    virtual int getMaxTextLength() const;

    virtual bool getText(int id, std::string& out) const;
    virtual bool getString(int id, std::string& out) const;
    // atoi of the value; -1 when absent.
    virtual int getIntValue(int id) const;
    virtual bool getInt(int id, int& out) const;
    // For each present id, the first entry with that id whose text is still
    // shorter than the maximum receives the value; true when any did.
    virtual bool getValues(std::vector<QVParamEntry>& entries) const;
    // Appends one entry per value; true when out is not empty afterwards.
    virtual bool getAllValues(std::vector<QVParamEntry>& out) const;
    virtual bool hasParam(int id) const;

    virtual bool setInt(int id, int value);
    virtual bool setString(int id, const std::string& text);
    // False for an absent id, a null text or one not shorter than the maximum.
    virtual bool setText(int id, const char* text);
    virtual bool setIntByName(const char* name, int value);
    virtual bool setTextByName(const char* name, const char* text);
    // For each present id, the first entry with that id and an acceptable text
    // replaces the value; true when any did.
    virtual bool setValues(const std::vector<QVParamEntry>& entries);
    virtual bool addIntByName(const char* name, int value);
    virtual bool addTextByName(const char* name, const char* text);
    virtual bool addInt(int id, int value);
    // Replaces or inserts; false for a null text or one not shorter than the maximum.
    virtual bool addText(int id, const char* text);
    // addText of each (id, text) in turn; an empty bag takes texts whose ids
    // ascend in one step. False when any was refused.
    bool addTexts(const std::pair<int32_t, std::string_view>* texts, size_t count);
    // target's values become a copy of this bag's (no length check).
    virtual void copyTo(QVObject& target) const;

    // One-line text form "name=value,...". Writing an unknown form gives an
    // empty text and true; reading one gives false.
    virtual bool serializeText(bool write, std::string& text, int form, std::string* error);
    // Memory form at buffer + position; writing with a null buffer only advances
    // the position (measuring). size bounds both reading and writing into a
    // buffer: a write that would not fit answers false and writes nothing.
    virtual bool serializeBuffer(bool write, uint8_t* buffer, uint32_t& position, uint32_t size);
    // File form on an open stream; every write and read is checked.
    virtual bool serializeFile(bool write, std::FILE* file);

    virtual int getKind() const;
    virtual bool registerDefaults() = 0;
    // "" for an id the class does not know.
    virtual std::string getParamName(int id) const = 0;
    // 0 for a name the class does not know.
    virtual int getParamId(const char* name) const = 0;
    // Written before each record of a list file; handed to the factory.
    virtual int getTypeId() const;
    // Keyword of the class in the tagged text form of lists.
    virtual const char* getTag() const;
    // Whether the readers may store a value under id. Default: id is present.
    virtual bool acceptsStoredId(int id) const;

    // The values in ascending id order, as (id, text) pairs.
    const QVValueBlock& values() const { return values_; }

    // Little-endian fields of the binary forms, shared by every binary reader
    // and writer of bags, lists and archives. fits: length bytes from position
    // lie within size, computed without overflow.
    static bool fits(uint32_t position, uint32_t length, uint32_t size) {
        return position <= size && length <= size - position;
    }
    static void putU32(uint8_t* at, uint32_t value);
    static uint32_t getU32(const uint8_t* at);
    static bool writeU32(std::FILE* file, uint32_t value);
    static bool readU32(std::FILE* file, uint32_t& value);
    static bool writeBytes(std::FILE* file, const void* data, size_t length);
    static bool readBytes(std::FILE* file, void* data, size_t length);

protected:
    // Stores a text that a reader delivered: cut at its first zero byte, as a
    // C text would be, and kept only when acceptsStoredId admits the id.
    void storeRead(int id, const char* data, size_t length);

private:
    bool storeText(int id, std::string_view text, bool insert);
    bool textFits(size_t length) const;
    bool writeTextForm(std::string& text, int form);
    bool readTextByName(const std::string& text, std::string* error);
    bool readTextById(const std::string& text);
    bool writeBuffer(uint8_t* buffer, uint32_t& position, uint32_t size) const;
    bool readBuffer(const uint8_t* buffer, uint32_t& position, uint32_t size);
    bool writeFile(std::FILE* file) const;
    bool readFile(std::FILE* file);

    QVValueBlock values_;
};
