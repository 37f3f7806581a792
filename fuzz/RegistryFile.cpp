// The class registry file as another program may have left it: read, looked up, changed and written back.
#include "fuzz/Scratch.h"

#include "platform/com/Registry.h"

#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzz::writeScratch("classes.xml", fuzz::bytesOf(data, size));
    ::chmod(file.c_str(), 0600);
    com::Registry::setPath(file);
    const std::u16string clsid = u"CLSID\\{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A02}";
    com::Registry::value(clsid + u"\\InprocServer32");
    com::Registry::value(u"VocaryX.xTranslator\\CLSID");
    for (const std::u16string& key : com::Registry::subkeys(u"CLSID"))
        com::Registry::keyExists(u"CLSID\\" + key);
    com::Registry::subkeys(u"");
    com::Registry::setValue(clsid + u"\\LocalServer32", u"", u"/usr/bin/true");
    com::Registry::deleteTree(clsid);
    com::Registry::setPath("");
    return 0;
}
