// Type library VocaryDemoControl: the demonstration control SwitchCtrl. The control adds no members of
// its own; a host reaches its texts through the run-time component's translator inside it.
#pragma once

#include "interfaces/TypeLib.h"

namespace VocaryDemoControl::tlb {

inline constexpr typelib::InterfaceDef kSwitchCtrl{"_SwitchCtrl", "{36BB4FE4-324D-4DA6-8289-39ACAF5CDF26}", {}};

inline constexpr const typelib::InterfaceDef* kInterfaces[] = {&kSwitchCtrl};

inline constexpr typelib::ClassDef kClasses[] = {
    {"SwitchCtrl", "{88796EC7-32F4-499E-A225-C6737B747A4A}", "SwitchCtrl", typelib::Threading::Apartment,
     &kSwitchCtrl, nullptr, true},
};

inline constexpr typelib::LibraryDef kLibrary{"VocaryDemoControl", "VocaryDemoControl",
                                              "{E501BD91-6482-416B-89E0-644B5366F7F3}", 1, 0, 1033, kInterfaces,
                                              kClasses};

} // namespace VocaryDemoControl::tlb
