// The class registry: a tree of keys with named string values, kept in an XML file. It stands in for the
// classes root of the system registry. Key names compare without regard to letter case; a value named ""
// is the key's default value.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace com {

class Registry {
public:
    // The file behind the registry: by default ~/.config/vocary/classes.xml (XDG_CONFIG_HOME honoured; the
    // password database gives the home folder when HOME is unset). Empty when the user has no home folder:
    // the registry never falls back to a shared folder.
    //
    // The file and its folder must belong to the user and be writable by nobody else; otherwise the registry
    // reads as empty and takes no writes. Writers hold a lock file beside it while they read, change and
    // replace the file, so writers in several processes never lose each other's changes.
    static std::string path();
    // Why the last call could not read or write the registry, or "" when it could.
    static std::string problem();
    static void setPath(std::string file);  // tests point it at a file of their own; "" restores the default

    // Key paths use "\" between names: "CLSID\{...}\InprocServer32".
    static bool setValue(const std::u16string& key, const std::u16string& name, const std::u16string& value);
    static bool createKey(const std::u16string& key);
    static std::optional<std::u16string> value(const std::u16string& key, const std::u16string& name = u"");
    static bool keyExists(const std::u16string& key);
    static std::vector<std::u16string> subkeys(const std::u16string& key);
    // Removes a key with everything below it; true when it existed.
    static bool deleteTree(const std::u16string& key);
};

} // namespace com
