// What the two language-switch benchmarks share: the form's size, its texts in English (the keys), German
// and French, the dictionary file of each language and the process state each run starts from.
#pragma once

#include "Ratios.h"

#include "VocaryX/ProcessState.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

constexpr int kSwitchGroups = 9;             // frames under the form
constexpr int kSwitchControlsPerGroup = 110; // 1 + 9 + 990 = 1,000 windows
constexpr int kSwitchMenus = 10;             // popups of the menu bar
constexpr int kSwitchItemsPerMenu = 19;      // 10 + 190 = 200 menu items
constexpr uint16_t kGerman = 7, kFrench = 12;

struct SwitchText {
    std::string english, german, french;
};

// The text of a control of a group; control -1 is the group's own caption.
inline SwitchText controlText(int group, int control)
{
    static const char* const kKinds[] = {"Label", "Button", "Check box", "Option", "Frame caption"};
    char english[96], german[96], french[96];
    std::snprintf(english, sizeof english, "%s %d of group %d", kKinds[(control + 5) % 5], control, group);
    std::snprintf(german, sizeof german, "Element %d der Gruppe %d (Schaltfl\xC3\xA4" "che)", control, group);
    std::snprintf(french, sizeof french, "\xC3\x89l\xC3\xA9ment %d du groupe %d", control, group);
    return {english, german, french};
}

// The text of an item of a menu; item -1 is the menu's own title.
inline SwitchText menuText(int menu, int item)
{
    char english[64], german[64], french[64];
    std::snprintf(english, sizeof english, "&Command %d of menu %d", item, menu);
    std::snprintf(german, sizeof german, "&Befehl %d im Men\xC3\xBC %d", item, menu);
    std::snprintf(french, sizeof french, "&Commande %d du menu %d", item, menu);
    return {english, german, french};
}

// Form<langID>.txt in folder: the section {FORM1} with every English text as a key.
inline void writeSwitchDictionary(const std::string& folder, const std::vector<SwitchText>& texts, uint16_t langID,
                                  std::string SwitchText::*language)
{
    std::ofstream out(folder + "/Form" + std::to_string(langID) + ".txt", std::ios::binary);
    const std::string rule(60, '/');
    out << rule << "\r\n// Generated From Project: Bench\r\n" << rule << "\r\n\r\n{FORM1}\r\n\r\n";
    for (const SwitchText& t : texts)
        out << t.english << "=" << t.*language << "\r\n";
}

inline void freshSwitchState()
{
    VocaryX::ProcessState& state = VocaryX::ProcessState::instance();
    state.reset();
    // The switch alone is measured: no spy server, even where one is registered.
    state.spy().setConnector({});
    state.setUserLanguage(kGerman);
}

} // namespace bench
