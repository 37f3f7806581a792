// What the two picker combos share: the image combo that spans the control's width and sets its height,
// its image list, the enabled state saved with the form as "Enabled", and the selected entry's tag.
#pragma once

#include "VocaryUI/ImageCombo.h"
#include "VocaryUI/ImageList.h"
#include "VocaryUI/UserControl.h"

namespace VocaryUI {

class ComboControl : public UserControl {
    Q_OBJECT
public:
    ~ComboControl() override;

    bool get_Enabled() const { return Combo->isEnabled(); }
    void put_Enabled(bool value);

    ImageCombo* Combo;
    ImageList Img16;

protected:
    ComboControl(const typelib::ClassDef& cls, QWidget* parent);

    // The tag of the selected entry; empty when nothing is selected.
    com::Variant selectedTag() const;
    // Removes the entry under key; when an entry was selected before, clears the text and returns true.
    bool removeEntry(const std::u16string& key);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    void resizeEvent(QResizeEvent* event) override;
};

// The enabled state as a member of a derived control's table.
template <class T>
inline constexpr bool (T::*kGetEnabled)() const = &ComboControl::get_Enabled;
template <class T>
inline constexpr void (T::*kPutEnabled)(bool) = &ComboControl::put_Enabled;

} // namespace VocaryUI
