#include "platform/com/Registry.h"

#include "platform/com/Error.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace com {

namespace {

std::mutex registryMutex;
std::string registryPath;

std::string defaultPath()
{
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::string(h) + "/.config";
    else
        base = "/tmp";
    return base + "/vocary/classes.xml";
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

// Loads the file, runs `fn` on its root, and saves when `fn` says it changed something.
template <class Fn>
auto withRegistry(bool writing, Fn fn)
{
    std::lock_guard lock(registryMutex);
    std::string file = Registry::path();
    pugi::xml_document doc;
    doc.load_file(file.c_str());
    pugi::xml_node root = doc.child("registry");
    if (!root)
        root = doc.append_child("registry");
    auto result = fn(root);
    if (writing) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        std::string tmp = file + ".tmp";
        if (doc.save_file(tmp.c_str(), "  "))
            std::filesystem::rename(tmp, file, ec);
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
