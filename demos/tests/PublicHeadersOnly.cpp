// Compiled (never linked) with the include path of the demonstration programs: they reach the run-time
// component's public headers and the shared layers, and nothing inside the component.
#include "VocaryX/Host.h"
#include "VocaryX/TextRecord.h"
#include "interfaces/VocaryX.h"
#include "platform/com/Control.h"

#if __has_include("VocaryX/xTranslator.h") || __has_include("VocaryX/ProcessState.h") ||                      \
    __has_include("VocaryX/Languages.h") || __has_include("VocaryX/StringRecord.h")
#error "the run-time component's internal headers are on the programs' include path"
#endif

int main() { return 0; }
