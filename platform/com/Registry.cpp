#include "platform/com/Registry.h"

#include "platform/com/Error.h"

#include <pugixml.hpp>

#include "platform/fs/FileReplacement.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <type_traits>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace com {

namespace {

std::mutex registryMutex;
std::string registryPath;

// The user's own configuration folder: XDG_CONFIG_HOME when it names an absolute folder, else .config in
// the home folder (HOME, else the user's entry in the password database). Never a shared folder: without
// a home there is no default registry.
std::string defaultPath()
{
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        return std::string(x) + "/vocary/classes.xml";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h == '/') {
        home = h;
    } else {
        passwd entry;
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && *found->pw_dir == '/')
            home = found->pw_dir;
    }
    if (home.empty() || home == "/")
        return {};
    return home + "/.config/vocary/classes.xml";
}

// Why a file or folder of the registry must not be trusted, or "" when it may: it belongs to the user and
// nobody else can write it, so nobody else can have planted a server path in it.
std::string distrust(const std::string& path, const struct stat& info, const char* what)
{
    if (info.st_uid != ::geteuid())
        return path + ": the " + what + " belongs to another user";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return path + ": the " + what + " can be written by other users";
    return {};
}

// The folder of the registry file, checked; created (private to the user) when missing and `create`.
std::string checkFolder(const std::string& file, bool create)
{
    const std::string folder = std::filesystem::path(file).parent_path().string();
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0) {
        if (!create)
            return folder + ": " + std::strerror(errno);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ec);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return folder + ": " + std::strerror(errno);
        if (::stat(folder.c_str(), &info) != 0)
            return folder + ": " + std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode))
        return folder + ": not a folder";
    return distrust(folder, info, "folder");
}

struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads the registry file into doc. A missing file is an empty registry; one that cannot be trusted or
// read gives its reason.
std::string readFile(const std::string& file, pugi::xml_document& doc)
{
    if (file.empty())
        return "no class registry: the user has no home folder";
    struct stat folder;
    if (::stat(std::filesystem::path(file).parent_path().c_str(), &folder) != 0 && errno == ENOENT)
        return {};  // nothing registered yet
    if (std::string refused = checkFolder(file, false); !refused.empty())
        return refused;
    Descriptor in;
    in.fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in.fd < 0)
        return errno == ENOENT ? std::string() : file + ": " + std::strerror(errno);
    struct stat info;
    if (::fstat(in.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return file + ": not a regular file";
    if (std::string refused = distrust(file, info, "file"); !refused.empty())
        return refused;
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(in.fd, chunk, sizeof chunk);
        if (got > 0)
            bytes.append(chunk, size_t(got));
        else if (got == 0)
            break;
        else if (errno != EINTR)
            return file + ": " + std::strerror(errno);
    }
    doc.load_buffer(bytes.data(), bytes.size());
    return {};
}

// Holds the registry's lock file locked for one writer at a time, across processes: every writer reads,
// changes and replaces the whole file while it holds the lock, so no writer's change is lost.
std::string lockForWriting(const std::string& file, Descriptor& lock)
{
    const std::string name = file + ".lock";
    lock.fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock.fd < 0)
        return name + ": " + std::strerror(errno);
    struct stat info;
    if (::fstat(lock.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return name + ": not a regular file";
    if (std::string refused = distrust(name, info, "file"); !refused.empty())
        return refused;
    while (::flock(lock.fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return name + ": " + std::strerror(errno);
    }
    return {};
}

std::vector<std::string> splitKey(const std::u16string& key)
{
    std::vector<std::string> parts;
    std::string all = toUtf8(key), cur;
    for (char c : all) {
        if (c == '\\') {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    return parts;
}

bool sameKeyName(const char* a, const std::string& b)
{
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y)
            return false;
    }
    return !a[i] && i == b.size();
}

pugi::xml_node child(pugi::xml_node parent, const std::string& name)
{
    for (pugi::xml_node k : parent.children("key"))
        if (sameKeyName(k.attribute("name").value(), name))
            return k;
    return {};
}

std::string lastProblem;

// Loads the file, runs `fn` on its root, and saves when `fn` says it changed something. A registry that
// cannot be trusted reads as empty and takes no writes; problem() says why.
template <class Fn>
auto withRegistry(bool writing, Fn fn) -> decltype(fn(pugi::xml_node()))
{
    std::lock_guard lock(registryMutex);
    const std::string file = Registry::path();
    pugi::xml_document doc;
    Descriptor fileLock;
    std::string problem;
    if (writing && file.empty())
        problem = "no class registry: the user has no home folder";
    else if (writing)
        problem = checkFolder(file, true);
    if (writing && problem.empty())
        problem = lockForWriting(file, fileLock);
    if (problem.empty())
        problem = readFile(file, doc);
    lastProblem = problem;
    if (!problem.empty()) {
        pugi::xml_document empty;
        auto result = fn(empty.append_child("registry"));
        if constexpr (std::is_same_v<decltype(result), bool>)
            return writing ? false : result;
        else
            return result;
    }
    pugi::xml_node root = doc.child("registry");
    if (!root)
        root = doc.append_child("registry");
    auto result = fn(root);
    if (writing) {
        std::ostringstream text;
        doc.save(text, "  ");
        if (!fs::replaceFile(file, text.str(), &lastProblem, 0600)) {
            if constexpr (std::is_same_v<decltype(result), bool>)
                return false;
        }
    }
    return result;
}

pugi::xml_node walk(pugi::xml_node root, const std::u16string& key, bool create)
{
    pugi::xml_node node = root;
    for (const std::string& part : splitKey(key)) {
        pugi::xml_node next = child(node, part);
        if (!next) {
            if (!create)
                return {};
            next = node.append_child("key");
            next.append_attribute("name") = part.c_str();
        }
        node = next;
    }
    return node;
}

} // namespace

std::string Registry::path()
{
    return registryPath.empty() ? defaultPath() : registryPath;
}

std::string Registry::problem()
{
    std::lock_guard lock(registryMutex);
    return lastProblem;
}

void Registry::setPath(std::string file)
{
    std::lock_guard lock(registryMutex);
    registryPath = std::move(file);
}

bool Registry::setValue(const std::u16string& key, const std::u16string& name, const std::u16string& value)
{
    return withRegistry(true, [&](pugi::xml_node root) {
        pugi::xml_node k = walk(root, key, true);
        std::string n = toUtf8(name);
        pugi::xml_node v;
        for (pugi::xml_node c : k.children("value"))
            if (sameKeyName(c.attribute("name").value(), n))
                v = c;
        if (!v) {
            v = k.append_child("value");
            v.append_attribute("name") = n.c_str();
        }
        v.text().set(toUtf8(value).c_str());
        return true;
    });
}

bool Registry::createKey(const std::u16string& key)
{
    return withRegistry(true, [&](pugi::xml_node root) { return bool(walk(root, key, true)); });
}

std::optional<std::u16string> Registry::value(const std::u16string& key, const std::u16string& name)
{
    return withRegistry(false, [&](pugi::xml_node root) -> std::optional<std::u16string> {
        pugi::xml_node k = walk(root, key, false);
        if (!k)
            return std::nullopt;
        std::string n = toUtf8(name);
        for (pugi::xml_node c : k.children("value"))
            if (sameKeyName(c.attribute("name").value(), n))
                return fromUtf8(c.text().get());
        return std::nullopt;
    });
}

bool Registry::keyExists(const std::u16string& key)
{
    return withRegistry(false, [&](pugi::xml_node root) { return bool(walk(root, key, false)); });
}

std::vector<std::u16string> Registry::subkeys(const std::u16string& key)
{
    return withRegistry(false, [&](pugi::xml_node root) {
        std::vector<std::u16string> names;
        if (pugi::xml_node k = walk(root, key, false))
            for (pugi::xml_node c : k.children("key"))
                names.push_back(fromUtf8(c.attribute("name").value()));
        return names;
    });
}

bool Registry::deleteTree(const std::u16string& key)
{
    return withRegistry(true, [&](pugi::xml_node root) {
        pugi::xml_node k = walk(root, key, false);
        if (!k || k == root)
            return false;
        return k.parent().remove_child(k);
    });
}

} // namespace com
