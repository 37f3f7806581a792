// The bytes of one dictionary file as text mode reads them (up to the first 0x1A), held read-only in memory
// of the process's own. Section tables read from the file view their keys and texts in place instead of
// copying each one, and keep the image while they do.
//
// The file itself is never mapped: a dictionary may be published again, rewritten or cut short, under a
// running host, and its texts must stay what was read. A large file is copied by the kernel into an
// anonymous memory file that is then mapped whole: that costs far less in a process that has not touched
// the memory before than taking a page fault on each page of a buffer as it is written, then read. The
// mapping of an image that is no longer used is kept for the next large read, which fills pages the process
// has touched already. A reload reads the file of its language again into one buffer the process keeps, and
// makes a new image only when the text is not the one it holds already.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace VocaryX {

// The mapping of an anonymous memory file that holds an image.
struct ImageMapping {
    void* address = nullptr;
    size_t size = 0;
    bool writable = false;
};

class DictionaryImage {
public:
    // The file's text as text mode reads it; null when it cannot be opened or is a folder.
    static std::shared_ptr<const DictionaryImage> read(const std::string& path);
    // The file read again by a reader that holds the image of an earlier read: that image itself when the
    // file's text is still exactly its text, else as read does. The bytes go to a buffer the process keeps
    // for this (up to a size), so that a file that has not changed costs no memory of its own.
    static std::shared_ptr<const DictionaryImage> reread(const std::string& path,
                                                         const std::shared_ptr<const DictionaryImage>& last);
    // A copy of a text that is read already.
    static std::shared_ptr<const DictionaryImage> copyOf(std::string_view text);

    DictionaryImage(const DictionaryImage&) = delete;
    DictionaryImage& operator=(const DictionaryImage&) = delete;
    ~DictionaryImage();

    const char* data() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }
    std::string_view text() const noexcept { return {data_, size_}; }

private:
    DictionaryImage() = default;
    // Reads a file open at its start, whose status is known.
    static std::shared_ptr<DictionaryImage> readOpen(int fd, const struct stat& info);
    // The file's size (a regular file's) is a first guess at what it holds.
    static std::shared_ptr<DictionaryImage> readMapped(int fd, size_t sizeHint);
    // Cuts the text at the first 0x1A.
    void endAtEndOfText() noexcept;

    const char* data_ = "";
    size_t size_ = 0;
    std::string held_;     // the bytes when they are on the heap
    ImageMapping mapped_;  // or their mapping
};

} // namespace VocaryX
