/*
 * Holds an ImageCombo that spans the control's width and fixes the control's height to the combo's
 * preferred height. The enabled state goes straight to the combo, is announced, and is kept in the
 * property bag under "Enabled" with true as its default. Derived controls read the selected
 * entry's tag and remove entries by key through the protected helpers.
 */
#include "VocaryUI/ComboControl.h"

#include <QResizeEvent>

namespace VocaryUI {

ComboControl::ComboControl(const typelib::ClassDef& cls, QWidget* parent) : UserControl(cls, parent)
{
    Combo = new ImageCombo(this);
    Combo->setObjectName(QStringLiteral("Combo"));
    Combo->SetImageList(&Img16);
    // The control is exactly as tall as its combo.
    setFixedHeight(Combo->sizeHint().height());
    setFocusProxy(Combo);
}

ComboControl::~ComboControl() = default;

void ComboControl::put_Enabled(bool value)
{
    Combo->setEnabled(value);
    PropertyChanged("Enabled");
}

com::Variant ComboControl::selectedTag() const
{
    int index = Combo->SelectedIndex();
    return index < 0 ? com::Variant() : Combo->Tag(index);
}

bool ComboControl::removeEntry(const std::u16string& key)
{
    // The selection is read before the removal, because removing an entry can move the current
    // index.
    bool selected = Combo->SelectedIndex() >= 0;
    // Item raises 35601 for a missing key, so then nothing is removed and nothing is cleared.
    Combo->RemoveEntry(Combo->Item(key));
    if (!selected)
        return false;
    Combo->ClearText();
    return true;
}

void ComboControl::ReadProperties(const PropertyBag& bag)
{
    Combo->setEnabled(bag.ReadProperty(u"Enabled", true).toBool());
}

void ComboControl::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(u"Enabled", get_Enabled(), true);
}

void ComboControl::resizeEvent(QResizeEvent* event)
{
    UserControl::resizeEvent(event);
    const int comboHeight = Combo->sizeHint().height();
    Combo->setGeometry(0, 0, width(), comboHeight);
    // The guard keeps setFixedHeight, which resizes the control again, from running once the
    // heights already agree.
    if (height() != comboHeight)
        setFixedHeight(comboHeight);
}

} // namespace VocaryUI
