/*
 * Keeps one atomic count, shared by every ModuleReference, of live objects and factories.
 */
#include "VocaryX/ModuleLock.h"

#include <atomic>

namespace VocaryX {

namespace {

std::atomic<long> live{0};

} // namespace

long ModuleLock::count() { return live.load(); }
void ModuleLock::add() { live.fetch_add(1); }
void ModuleLock::release() { live.fetch_sub(1); }

} // namespace VocaryX
