// SwitchCtrl, the demonstration control: a frame of three option buttons and three ticked check boxes
// that translates itself. When it is shown it registers its own window with its translator, so its
// children follow every language switch of the host, whatever the host registers.
//
// It is a control object like the run-time component's: hosts create it by its class ("VocaryDemoControl.
// SwitchCtrl") and place the widget it is. It persists nothing of its own. Its holders own it through
// their references; a host lets go of the widget (takes it off its form) before it releases it.
#pragma once

#include "VocaryX/Host.h"
#include "interfaces/VocaryDemoControl.h"
#include "platform/com/Control.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace VocaryDemoControl {

class SwitchCtrl : public QWidget, public com::Control {
    Q_OBJECT
public:
    explicit SwitchCtrl(QWidget* parent = nullptr);
    ~SwitchCtrl() override;

    // No property of its own to keep.
    void Load(com::ByteStream&) override {}
    void Save(com::ByteStream&) const override {}
    const com::MemberTable* members() const override;

    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;

    const VocaryX::ITranslatorPtr& translator() const { return xTranslator1; }

    // The class as its type library describes it.
    static const typelib::ClassDef& classDef() { return tlb::kClasses[0]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    VocaryX::ITranslatorPtr xTranslator1;
};

} // namespace VocaryDemoControl
