#include "VocaryX/DictionaryImage.h"

#include "platform/fs/Path.h"
#include "platform/fs/TextReader.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VocaryX {

namespace {

constexpr char kEndOfText = 0x1A;
// Smaller files are read onto the heap, whose memory is mostly in use already.
constexpr off_t kMappedFrom = 64 * 1024;

// Spare mappings kept at most, and the largest kept.
constexpr size_t kSpareMappings = 4;
constexpr size_t kLargestSpare = 64 * 1024 * 1024;
// The largest buffer kept for reading files again.
constexpr size_t kLargestRereadBuffer = 4 * 1024 * 1024;

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// The mappings of images no longer in use, each made of an anonymous memory file.
class SpareMappings {
public:
    SpareMappings() = default;
    SpareMappings(const SpareMappings&) = delete;
    SpareMappings& operator=(const SpareMappings&) = delete;
    ~SpareMappings();

    // The smallest spare of at least this size, or none.
    ImageMapping take(size_t size);
    void give(ImageMapping mapping);

private:
    std::mutex mutex_;
    std::vector<ImageMapping> spares_;
};

// Images may outlive the spares at the library's unload: their mappings then go at once.
bool sparesGone = false;

SpareMappings& spareMappings()
{
    static SpareMappings spares;
    return spares;
}

SpareMappings::~SpareMappings()
{
    const std::lock_guard lock(mutex_);
    for (const ImageMapping& spare : spares_)
        ::munmap(spare.address, spare.size);
    spares_.clear();
    sparesGone = true;
}

ImageMapping SpareMappings::take(size_t size)
{
    const std::lock_guard lock(mutex_);
    auto best = spares_.end();
    for (auto it = spares_.begin(); it != spares_.end(); ++it)
        if (it->size >= size && (best == spares_.end() || it->size < best->size))
            best = it;
    if (best == spares_.end())
        return {};
    const ImageMapping taken = *best;
    spares_.erase(best);
    return taken;
}

void SpareMappings::give(ImageMapping mapping)
{
    {
        const std::lock_guard lock(mutex_);
        if (mapping.size <= kLargestSpare && spares_.size() < kSpareMappings) {
            spares_.push_back(mapping);
            return;
        }
    }
    ::munmap(mapping.address, mapping.size);
}

void release(ImageMapping mapping)
{
    if (sparesGone)
        ::munmap(mapping.address, mapping.size);
    else
        spareMappings().give(mapping);
}

// The buffer that files read again go to, kept for the next such read. A read takes it; another read
// meanwhile (from another thread) makes a buffer of its own.
class RereadBuffer {
public:
    std::string take()
    {
        const std::lock_guard lock(mutex_);
        return std::exchange(buffer_, std::string());
    }
    void give(std::string buffer)
    {
        if (buffer.size() > kLargestRereadBuffer)
            return;
        const std::lock_guard lock(mutex_);
        if (buffer.size() > buffer_.size())
            buffer_ = std::move(buffer);
    }

private:
    std::mutex mutex_;
    std::string buffer_;
};

RereadBuffer& rereadBuffer()
{
    static RereadBuffer buffer;
    return buffer;
}

// Opens a file to read; -1 when it cannot be opened or is a folder.
int openFile(const std::string& path, struct stat& info)
{
    if (path.empty())
        return -1;
    const int fd = ::open(fs::nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the bytes of a whole file read in text mode give this text, which holds no 0x1A: they begin with
// it and either end there or go on with a 0x1A.
bool readsAs(std::string_view bytes, std::string_view text)
{
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0 &&
           (bytes.size() == text.size() || bytes[text.size()] == kEndOfText);
}

// Reads the rest of the file into the mapping; false when it does not fit. A regular file is read whole once
// a read that asked for more than its size gave just that.
bool readInto(int fd, ImageMapping mapping, size_t fileSize, size_t& size)
{
    char* bytes = static_cast<char*>(mapping.address);
    size = 0;
    for (;;) {
        char probe;
        const bool full = size == mapping.size;
        const ssize_t n = full ? ::read(fd, &probe, 1) : ::read(fd, bytes + size, mapping.size - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;  // the end, or an error: what was read stands
        if (full)
            return false;
        size += size_t(n);
        if (size == fileSize && size < mapping.size)
            return true;
    }
}

} // namespace

[[gnu::hot]] std::shared_ptr<const DictionaryImage> DictionaryImage::read(const std::string& path)
{
    struct stat info;
    const int fd = openFile(path, info);
    if (fd < 0)
        return nullptr;
    const FileCloser closer{fd};
    return readOpen(fd, info);
}

[[gnu::hot]] std::shared_ptr<DictionaryImage> DictionaryImage::readOpen(int fd, const struct stat& info)
{
    std::shared_ptr<DictionaryImage> image;
    // The size is a first guess only: the file may grow or shrink while it is read.
    if (S_ISREG(info.st_mode) && info.st_size >= kMappedFrom) {
        image = readMapped(fd, size_t(info.st_size));
        if (!image && ::lseek(fd, 0, SEEK_SET) != 0)
            return nullptr;
    }
    if (!image) {
        image.reset(new DictionaryImage);
        fs::readText(fd, info, image->held_);
        image->data_ = image->held_.data();
        image->size_ = image->held_.size();
        return image;
    }
    image->endAtEndOfText();
    return image;
}

[[gnu::hot]] std::shared_ptr<const DictionaryImage> DictionaryImage::reread(
    const std::string& path, const std::shared_ptr<const DictionaryImage>& last)
{
    if (!last)
        return read(path);
    struct stat info;
    const int fd = openFile(path, info);
    if (fd < 0)
        return nullptr;
    const FileCloser closer{fd};
    if (S_ISREG(info.st_mode) && info.st_size > off_t(kLargestRereadBuffer)) {
        // Too large for the kept buffer: read as a first read is, into a spare mapping.
        std::shared_ptr<const DictionaryImage> image = readOpen(fd, info);
        return image && image->text() == last->text() ? last : image;
    }
    std::string buffer = rereadBuffer().take();
    const size_t size = fs::readToEnd(fd, info, buffer);
    const std::string_view bytes(buffer.data(), size);
    std::shared_ptr<const DictionaryImage> image =
        readsAs(bytes, last->text()) ? last : copyOf(bytes.substr(0, bytes.find(kEndOfText)));
    rereadBuffer().give(std::move(buffer));
    return image;
}

std::shared_ptr<const DictionaryImage> DictionaryImage::copyOf(std::string_view text)
{
    std::shared_ptr<DictionaryImage> image(new DictionaryImage);
    if (text.empty())
        return image;
    image->held_.assign(text);
    image->data_ = image->held_.data();
    image->size_ = text.size();
    return image;
}

DictionaryImage::~DictionaryImage()
{
    if (mapped_.address)
        release(mapped_);
}

[[gnu::hot]] std::shared_ptr<DictionaryImage> DictionaryImage::readMapped(int fd, size_t sizeHint)
{
    std::shared_ptr<DictionaryImage> image(new DictionaryImage);
    if (const ImageMapping spare = spareMappings().take(sizeHint); spare.address) {
        // Made writable once, as it stays: each change of protection would cost a fault per page written.
        ImageMapping mapping = spare;
        if (!mapping.writable)
            mapping.writable = ::mprotect(mapping.address, mapping.size, PROT_READ | PROT_WRITE) == 0;
        size_t size = 0;
        const bool fits = mapping.writable && readInto(fd, mapping, sizeHint, size);
        image->mapped_ = mapping;
        if (fits) {
            image->data_ = static_cast<const char*>(spare.address);
            image->size_ = size;
            return image;
        }
        // The file grew beyond its size meanwhile: read it again into a mapping of its own.
        image.reset(new DictionaryImage);
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return nullptr;
    }
    const int copy = ::memfd_create("vocary-dictionary", MFD_CLOEXEC);
    if (copy < 0)
        return nullptr;
    const FileCloser closer{copy};
    size_t size = 0;
    constexpr size_t kStep = size_t(1) << 30;
    for (;;) {
        const ssize_t n = ::sendfile(copy, fd, nullptr, kStep);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return nullptr;
        if (n == 0)
            break;
        size += size_t(n);
        if (size == sizeHint && size_t(n) < kStep)
            break;  // asked for more than the file's size, and got just that: its end
    }
    if (size == 0)
        return image;
    // Shared, so that a later read can fill the same pages again once the image is no longer in use; the
    // memory file goes with the mapping. Read-only until then, which costs less to set up.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, copy, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    image->mapped_ = {mapped, size, false};
    image->data_ = static_cast<const char*>(mapped);
    image->size_ = size;
    return image;
}

void DictionaryImage::endAtEndOfText() noexcept
{
    if (const void* end = std::memchr(data_, kEndOfText, size_))
        size_ = size_t(static_cast<const char*>(end) - data_);
}

} // namespace VocaryX
