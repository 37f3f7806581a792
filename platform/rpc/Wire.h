// The byte level of the protocol: little-endian integers, doubles and UTF-16 strings written into a frame,
// and a bounds-checked reader that throws ProtocolError on anything short or oversized.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rpc {

// A peer sent something that is not a well-formed frame; its connection is closed.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A peer sent more than its connection may make this side hold (limits::kConnectionBytes). Frames are
// whole, so a request can be refused with an error and the connection go on.
class OverBudget : public ProtocolError {
public:
    using ProtocolError::ProtocolError;
};

// Builds one frame: a 32-bit length, then the payload.
class Writer {
public:
    Writer();

    void u8(uint8_t v) { bytes_.push_back(char(v)); }
    void u32(uint32_t v);
    void u64(uint64_t v);
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f64(double v);
    void string(std::u16string_view s);
    void ascii(std::string_view s);  // short names: one length byte

    // Fills in the length and gives the finished frame.
    std::string& finish();
    size_t payloadSize() const { return bytes_.size() - 4; }

private:
    std::string bytes_;
};

class Reader {
public:
    explicit Reader(std::string_view payload) : p_(payload) {}

    uint8_t u8();
    uint32_t u32();
    uint64_t u64();
    int32_t i32() { return int32_t(u32()); }
    double f64();
    std::u16string string();
    std::string ascii();
    bool atEnd() const { return pos_ == p_.size(); }
    void expectEnd() const;

private:
    const char* take(size_t n);
    std::string_view p_;
    size_t pos_ = 0;
};

// Collects bytes from a stream and hands out whole frames.
class FrameBuffer {
public:
    // Room to read into; call commit with the number of bytes read.
    char* space(size_t n);
    void commit(size_t n) { end_ += n; }
    // The next complete payload, or false. Throws ProtocolError for a length over the cap.
    bool next(std::string_view& payload);
    bool empty() const { return begin_ == end_; }
    bool hasFrame() const;
    // The bytes of the frame not yet complete at the end of the buffer, counted for the whole length that
    // its header announces (the header included); the bytes of a header not yet whole; 0 when the buffer
    // ends at the end of a frame or holds a length over the cap (which next() refuses).
    size_t incompleteBytes() const;

private:
    void compact();
    std::vector<char> buf_;
    size_t begin_ = 0;
    size_t end_ = 0;
};

} // namespace rpc
