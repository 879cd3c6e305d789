#pragma once
// The 56-byte header of list files (also used by the compiled game file and the
// archive), copied to and from files byte for byte:
//   0 marker, 1 version text[16], 17 title text[31], 48 default tag text[4],
//   52 int32 default type number (little-endian).
// Texts are zero-terminated and zero-padded.
#include <cstdint>
#include <string>
#include <string_view>

class QVFileHeader {
public:
    static constexpr uint32_t kSize = 56;
    static constexpr size_t kVersionSize = 16;
    static constexpr size_t kTitleSize = 31;
    static constexpr size_t kTagSize = 4;

    // All zero: marker 0, empty texts, default type 0.
    QVFileHeader();
    // The header the system builds: marker 1, bytes 1 to 48 zero, the texts
    // copied in (each cut to fit its field), default type 0.
    static QVFileHeader build(std::string_view version, std::string_view title);

    void toBytes(uint8_t* out) const;  // kSize bytes
    void fromBytes(const uint8_t* in);

    uint8_t marker() const { return bytes_[0]; }
    void setMarker(uint8_t marker) { bytes_[0] = marker; }
    std::string version() const { return text(1, kVersionSize); }
    std::string title() const { return text(17, kTitleSize); }
    std::string defaultTag() const { return text(48, kTagSize); }
    int32_t defaultType() const;
    // Each setter cuts the text to its field (never inside a double-byte
    // character) and zero-pads the rest of the field.
    void setVersion(std::string_view version) { setText(1, kVersionSize, version); }
    void setTitle(std::string_view title) { setText(17, kTitleSize, title); }
    void setDefaultTag(std::string_view tag) { setText(48, kTagSize, tag); }
    void setDefaultType(int32_t type);

    bool operator==(const QVFileHeader& other) const;

private:
    std::string text(size_t offset, size_t field) const;
    void setText(size_t offset, size_t field, std::string_view text);

    uint8_t bytes_[kSize];
};
