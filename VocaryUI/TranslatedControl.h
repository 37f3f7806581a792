// A control that translates itself: it carries the run-time translator control xTranslator1, bound to the
// studio's user-interface volume under the control's name, and runs its translation step on every
// Translate event of that translator. The default step translates the captions of the control's labels,
// buttons, check boxes and frames and the headers of its lists; a form that translates its own controls
// leaves this control's subtree alone.
#pragma once

#include "VocaryUI/UserControl.h"
#include "VocaryX/xTranslator.h"
#include "platform/com/Event.h"

#include <string>

namespace VocaryUI {

class TranslatedControl : public UserControl {
    Q_OBJECT
public:
    ~TranslatedControl() override;

    VocaryX::xTranslator& translator() const { return *xTranslator1; }

protected:
    TranslatedControl(const typelib::ClassDef& cls, QWidget* parent);

    // The translation step, also run at the end of the control's Load.
    virtual void TranslateStep();
    // The translator's Text: the translation of key, or its fall-back.
    std::u16string Text(const std::u16string& key) const;
    std::u16string TranslateText(const std::u16string& text) const;

    com::Ref<VocaryX::xTranslator> xTranslator1;

private:
    com::ScopedConnection translate_;
};

} // namespace VocaryUI
