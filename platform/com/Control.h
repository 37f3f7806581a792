// Controls: objects that a form hosts. A control persists itself over a byte stream (init-new, load, save),
// keeps a dirty flag, tells its site when a property changed and asks it for a redraw. The site is the
// container's side (a form at run time, a designer at design time).
#pragma once

#include "platform/com/Object.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace com {

// The stream a control is saved into: bytes in order, integers little-endian. Reads past the end fail
// without reading: a short stream gives what it has and the reader's defaults for the rest.
class ByteStream {
public:
    ByteStream() = default;
    explicit ByteStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    void rewind() { pos_ = 0; }

    void write(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    bool read(void* out, size_t n)
    {
        if (n > remaining())
            return false;
        std::memcpy(out, bytes_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool skip(size_t n)
    {
        if (n > remaining())
            return false;
        pos_ += n;
        return true;
    }

    void writeI16(int16_t v) { writeLE(uint16_t(v), 2); }
    void writeI32(int32_t v) { writeLE(uint32_t(v), 4); }
    bool readI16(int16_t& v)
    {
        uint32_t u;
        if (!readLE(u, 2))
            return false;
        v = int16_t(uint16_t(u));
        return true;
    }
    bool readI32(int32_t& v)
    {
        uint32_t u;
        if (!readLE(u, 4))
            return false;
        v = int32_t(u);
        return true;
    }

private:
    void writeLE(uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes_.push_back(uint8_t(v >> (8 * i)));
    }
    bool readLE(uint32_t& v, int n)
    {
        if (size_t(n) > remaining())
            return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += size_t(n);
        return true;
    }

    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

// The container's side of a control.
class ControlSite {
public:
    virtual ~ControlSite() = default;
    virtual void OnChanged(int32_t dispid) {}   // a property changed (the container may save or refresh)
    virtual void InvalidateControl() {}          // the control asks to be redrawn
    virtual bool UserMode() const { return true; }  // false while a designer shows the control
};

class Control : public Object {
public:
    virtual void InitNew() {}
    virtual void Load(ByteStream& stream) = 0;
    virtual void Save(ByteStream& stream) const = 0;

    bool IsDirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

    void SetClientSite(ControlSite* site) { site_ = site; }
    ControlSite* clientSite() const { return site_; }

    // The design-time picture: a resource number of the control's library, and its size in pixels.
    virtual int designBitmap() const { return 0; }
    // The bytes of that picture (a BMP file of the library); empty when the library has none.
    virtual std::span<const unsigned char> designPicture() const { return {}; }
    int extentWidth() const { return width_; }
    int extentHeight() const { return height_; }

protected:
    void setExtent(int width, int height)
    {
        width_ = width;
        height_ = height;
    }
    void notifyChanged(int32_t dispid)
    {
        if (site_)
            site_->OnChanged(dispid);
    }
    void requestRedraw()
    {
        if (site_)
            site_->InvalidateControl();
    }

private:
    ControlSite* site_ = nullptr;
    bool dirty_ = false;
    int width_ = 0;
    int height_ = 0;
};

} // namespace com
