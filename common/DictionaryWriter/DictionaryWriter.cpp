#include "common/DictionaryWriter/DictionaryWriter.h"

#include "platform/fs/Path.h"
#include "platform/locale/AnsiText.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace dictfile {

namespace {

constexpr std::u16string_view kRule = u"////////////////////////////////////////////////////////////";
static_assert(kRule.size() == 60);
constexpr std::u16string_view kLineEnd = u"\r\n";

std::u16string decimal(int32_t n)
{
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", int(n));
    return std::u16string(digits, digits + length);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// A name for the new file beside the target that no reader's pattern takes for a dictionary: it starts
// with "." and ends in a random suffix, never in the target's own extension.
std::string temporaryName(const fs::PathParts& target)
{
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp%ld.%u.%08x", long(::getpid()), counter.fetch_add(1),
                  unsigned(random()));
    return target.folder + "." + target.name + suffix;
}

// Opens a new file of that name with the permissions that a plain create would give.
int createNew(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

DictionaryWriter::DictionaryWriter(std::u16string_view projectName, std::u16string_view projectGUID,
                                   int32_t langID)
{
    line(kRule);
    line(u"// Generated From Project: " + std::u16string(projectName));
    line(u"// Project GUID: " + std::u16string(projectGUID));
    line(u"// Language: " + decimal(langID));
    line(kRule);
    line({});
}

void DictionaryWriter::line(std::u16string_view text)
{
    text_.append(text);
    text_.append(kLineEnd);
}

void DictionaryWriter::beginVolume(std::u16string_view name, std::u16string_view guid)
{
    line({});
    line(kRule);
    text_.append(u"// Generated From Volume: ");
    line(name);
    line(kRule);
    line({});
    line(guid);
    line({});
}

void DictionaryWriter::addEntry(std::u16string_view key, std::u16string_view value)
{
    text_.append(key);
    if (value.find(kLineEnd) == std::u16string_view::npos) {
        text_.push_back(u'=');
        line(value);
        return;
    }
    line(u"=<!--");
    line(value);
    line(u"-->");
}

std::string DictionaryWriter::bytes(uint32_t codePage) const
{
    // The pieces meet only at ASCII characters, so converting the whole text at once gives the bytes that
    // converting each piece would.
    return locale::toAnsi(text_, codePage);
}

std::string dictionaryBytes(const Content& content, uint32_t codePage)
{
    DictionaryWriter writer(content.projectName, content.projectGUID, content.langID);
    for (const Volume& volume : content.volumes) {
        writer.beginVolume(volume.name, volume.guid);
        for (const Entry& entry : volume.entries)
            writer.addEntry(entry.key, entry.value);
    }
    return writer.bytes(codePage);
}

bool replaceFile(const std::string& path, std::string_view bytes)
{
    const std::string target = fs::nativePath(path);
    const fs::PathParts parts = fs::splitPath(target);
    if (parts.name.empty())
        return false;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = temporaryName(parts);
        fd = createNew(temporary);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

bool writeDictionaryFile(const std::string& path, const Content& content, uint32_t codePage)
{
    return replaceFile(path, dictionaryBytes(content, codePage));
}

} // namespace dictfile
