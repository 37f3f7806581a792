// Out-of-process activation: creating a class whose registry entry names a local server reaches that server
// (starting it when none runs) and gives a proxy of the new object. Linking this library installs it.
#pragma once

#include "platform/com/Object.h"

#include <string>

namespace rpc {

com::Ref<com::Object> activate(const std::u16string& clsid, const std::string& serverPath);

// Hooks activate() into com::createObject; done once when the library loads.
void installLocalActivator();

} // namespace rpc
