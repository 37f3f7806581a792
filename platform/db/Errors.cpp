/*
 * Raises the database layer's errors through com::raise, each tagged with the layer's source name.
 */
#include "platform/db/Errors.h"

#include "platform/com/Error.h"

#include <sqlite3.h>

namespace db {

namespace {
constexpr char16_t kSource[] = u"Vocary.Database";
}

void raiseError(int32_t number, std::u16string description)
{
    com::raise(number, std::move(description), kSource);
}

void raiseEngineError(sqlite3* handle)
{
    // With no handle there is no connection to ask, so the fixed out-of-memory text is used.
    const char* text = handle ? sqlite3_errmsg(handle) : "out of memory";
    raiseError(err::ProviderFailure, com::fromUtf8(text));
}

} // namespace db
