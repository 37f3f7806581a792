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
    // The file behind the registry: by default ~/.config/vocary/classes.xml (XDG_CONFIG_HOME honoured).
    static std::string path();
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
