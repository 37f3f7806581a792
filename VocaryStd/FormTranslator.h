// The translator a studio form carries: a run-time translator control placed on the form (invisible at run
// time), bound to the studio user-interface volume with the form's name as its description. The form's
// translation step runs on each of its Translate events (every language switch).
#pragma once

#include "VocaryX/xTranslator.h"
#include "platform/com/Event.h"

#include <functional>
#include <string>

class QWidget;

namespace VocaryStd {

class FormTranslator {
public:
    FormTranslator(QWidget* form, const std::u16string& description, std::function<void()> translationStep);
    FormTranslator(const FormTranslator&) = delete;
    FormTranslator& operator=(const FormTranslator&) = delete;

    VocaryX::xTranslator* get() const { return control_.get(); }
    VocaryX::xTranslator* operator->() const { return control_.get(); }
    // The translator's Text: the found text, else the key itself.
    std::u16string Text(const std::u16string& key) const { return control_->get_Text(key); }

private:
    com::Ref<VocaryX::xTranslator> control_;
    com::ScopedConnection translate_;
};

} // namespace VocaryStd
