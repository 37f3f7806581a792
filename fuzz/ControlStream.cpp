// The saved forms of the run-time controls: the first byte picks the control, the rest is its stream.
// Whatever loads must save again.
#include "fuzz/Scratch.h"

#include "VocaryX/ProcessState.h"
#include "VocaryX/xDictionary.h"
#include "VocaryX/xLanguages.h"
#include "VocaryX/xTranslator.h"
#include "platform/com/Error.h"

#include <exception>

namespace {

com::Ref<com::Control> makeControl(uint8_t which)
{
    switch (which % 3) {
    case 0:
        return com::make<VocaryX::xDictionary>();
    case 1:
        return com::make<VocaryX::xTranslator>();
    default:
        return com::make<VocaryX::xLanguages>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::isolateRegistry();
    {
        com::Ref<com::Control> control = makeControl(data[0]);
        com::ByteStream stream(std::vector<uint8_t>(data + 1, data + size));
        try {
            control->Load(stream);
            com::ByteStream again;
            control->Save(again);
        } catch (const com::Error&) {
            // A stream the control refuses.
        }
    }
    VocaryX::ProcessState::instance().reset();
    return 0;
}
