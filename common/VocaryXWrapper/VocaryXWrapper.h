// Self-translation of forms and controls through a translator's Find: keys are formed from the names of
// controls, tabs and column headers, and a found text replaces the designed one. The translator is any
// object whose member of dispatch id 12 is Find(key, byref result) -> Boolean; it is always called late.
// A text is used only when Find returned true (the key stands in the translator's own section of the
// current language).
#pragma once

#include <functional>
#include <string>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QTabBar;
class QTreeWidget;
class QWidget;

namespace com {
class Object;
}

namespace VocaryXWrapper {

// The dispatch id of the translator's Find.
inline constexpr int32_t kFindDispid = 12;

// The widget property that keeps a control out of its form's translation: the control library's
// controls carry their own translators and set it to true.
inline constexpr char kOwnTranslation[] = "vocaryOwnTranslation";
// Where a tab keeps its Key (QTabBar::tabData) and a column header its Key (the header item's data in
// this role, as a QString).
inline constexpr int kHeaderKeyRole = 0x0100;  // Qt::UserRole

// Watches every key looked up through Find (tests check that each one stands in the dictionaries); null
// stops watching.
void setFindObserver(std::function<void(const std::u16string& key)> observer);

// Calls Find(key, result) on translator; false (and result = key) for no translator or when the call
// fails.
bool Find(com::Object* translator, const std::u16string& key, std::u16string& result);

// Translates every control below owner in creation order (depth first), skipping the subtrees of widgets
// marked kOwnTranslation: command buttons, check boxes, labels and frames through their procedures, tab
// bars through TranslateTabStrip and tree widgets used as list views through TranslateColumnHeaders.
// toolTips: whether "<name>.tooltiptext" is looked up too (the studio's flag while its main window
// translates itself; never raised in the control library).
void TranslateControls(QWidget* owner, com::Object* translator, bool toolTips);

// "<objectName>.Caption" into the caption, and with toolTips "<objectName>.tooltiptext" into the tool tip.
void TranslateCommandButton(QAbstractButton* control, com::Object* translator, bool toolTips);
void TranslateCheckBox(QCheckBox* control, com::Object* translator, bool toolTips);
void TranslateLabel(QLabel* control, com::Object* translator, bool toolTips);
void TranslateFrame(QGroupBox* control, com::Object* translator, bool toolTips);

// "<Key>.Caption" of each tab into its text (an empty key looks up ".Caption").
void TranslateTabStrip(QTabBar* tabStrip, com::Object* translator);
// "<Key>.Caption" of each column header into its text.
void TranslateColumnHeaders(QTreeWidget* listView, com::Object* translator);

// The found text, else text unchanged.
std::u16string TranslateText(const std::u16string& text, com::Object* translator);

} // namespace VocaryXWrapper
