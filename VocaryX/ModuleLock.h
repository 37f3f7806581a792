// The count of the library's objects that live outside it: while any exists, the library must stay loaded,
// since the object's code is the library's. Every automation class of the component holds one reference.
#pragma once

namespace VocaryX {

class ModuleLock {
public:
    // Objects and class factories alive.
    static long count();

private:
    friend class ModuleReference;
    static void add();
    static void release();
};

// A member that counts its owner as alive.
class ModuleReference {
public:
    ModuleReference() { ModuleLock::add(); }
    ModuleReference(const ModuleReference&) { ModuleLock::add(); }
    ModuleReference& operator=(const ModuleReference&) = default;
    ~ModuleReference() { ModuleLock::release(); }
};

} // namespace VocaryX
