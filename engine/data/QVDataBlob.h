#pragma once
// A block of bytes passed between the engine, the game screen, controls and
// the network versus window by window message. The data is the C library's
// malloc, so that whichever deliverable ends up owning it frees it with free.
//
// Who frees: a blob sent with WM_QV_NETSEND (the network variable payload
// from packNetVars, or data a control sends) passes to the receiving versus
// window, which frees it. A blob delivered with WM_QV_NETNOTIFY stays the
// sender's: the receiver reads it during the sent message and keeps nothing,
// and the sender frees it after the call.
#include <cstdint>
#include <cstdlib>

struct QVDataBlob {
    static constexpr uint8_t kOwnsData = 0x01;

    QVDataBlob() = default;
    QVDataBlob(const QVDataBlob&) = delete;
    QVDataBlob& operator=(const QVDataBlob&) = delete;
    ~QVDataBlob() {
        if (flags & kOwnsData) std::free(data);
    }

    bool ownsData() const { return (flags & kOwnsData) != 0; }

    uint32_t size = 0;
    uint8_t* data = nullptr;
    uint8_t unused = 0;
    uint8_t flags = 0;
};
