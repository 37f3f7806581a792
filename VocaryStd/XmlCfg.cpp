/*
 * Keeps one process-wide xml::Document behind ConfigDocument() and reads and writes paths of root,
 * then section, then key. Lookups go through childOf, which passes a null element along, so a
 * missing section yields a null key instead of an error. Writes go through childOrNew, which
 * reuses the first match or else appends a new element made by the same document.
 */
#include "VocaryStd/XmlCfg.h"

#include "platform/com/Error.h"
#include "platform/fs/Files.h"
#include "platform/xml/Error.h"

#include <exception>
#include <filesystem>
#include <string>

namespace XmlCfg {

namespace {

constexpr char16_t kEmptyConfiguration[] = u"<Configure/>";

xml::Element childOf(const xml::Element& parent, const std::u16string& name)
{
    return parent ? parent.selectSingleNode(name) : xml::Element();
}

xml::Element childOrNew(xml::Element parent, const std::u16string& name)
{
    xml::Element child = parent.selectSingleNode(name);
    if (child)
        return child;
    return parent.appendChild(ConfigDocument().createElement(name));
}

} // namespace

xml::Document& ConfigDocument()
{
    static xml::Document document;
    return document;
}

bool LoadFile(const std::u16string& path)
{
    xml::Document& document = ConfigDocument();
    // A file that loads but has no root element counts as a failure too.
    if (document.load(path) && document.get_documentElement())
        return true;
    document.loadXML(kEmptyConfiguration);
    // True only when no file stands at path, so a first run without a configuration is not
    // reported as damage.
    return !fs::isFile(com::toUtf8(path));
}

std::u16string KeepDamagedFile(const std::u16string& path)
{
    const std::filesystem::path file(com::toUtf8(path));
    // Tries ".damaged", then ".damaged-2" and on up to ".damaged-100". A name counts as taken when
    // anything, even a dangling symbolic link, stands there; when all are taken, the result is ""
    // as for a failed rename.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::filesystem::path kept = file;
        kept += attempt == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(attempt);
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(kept, error)))
            continue;
        std::filesystem::rename(file, kept, error);
        return error ? std::u16string() : com::fromUtf8(kept.string());
    }
    return {};
}

void SaveFile(const std::u16string& path)
{
    if (!ConfigDocument().save(path))
        com::raise(75, u"The configuration file " + path + u" could not be written.", u"XmlCfg");
}

std::u16string GetValue(const std::u16string& section, const std::u16string& key)
{
    const xml::Element node = GetNode(section, key);
    return node ? node.get_text() : std::u16string();
}

xml::Element GetNode(const std::u16string& section, const std::u16string& key)
{
    try {
        return childOf(childOf(ConfigDocument().get_documentElement(), section), key);
    } catch (const std::exception&) {
        return {};
    }
}

void SetValue(const std::u16string& section, const std::u16string& key, const std::u16string& value)
{
    GetOrCreateNode(section, key).put_text(value);
}

xml::Element GetOrCreateNode(const std::u16string& section, const std::u16string& key)
{
    xml::Element root = ConfigDocument().get_documentElement();
    // The document has no root when nothing has been loaded yet, so a fresh "<Configure/>" goes in
    // first.
    if (!root) {
        ConfigDocument().loadXML(kEmptyConfiguration);
        root = ConfigDocument().get_documentElement();
    }
    return childOrNew(childOrNew(root, section), key);
}

void DeleteEntries(const std::u16string& section, const std::u16string& key)
{
    try {
        xml::Element parent = childOf(ConfigDocument().get_documentElement(), section);
        if (!parent)
            return;
        // Every child that matches key is removed, not only the first.
        for (const xml::Element& entry : parent.selectNodes(key))
            parent.removeChild(entry);
    } catch (const std::exception&) {
    }
}

} // namespace XmlCfg
