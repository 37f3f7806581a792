// SwitchCtrl, the demonstration control: a frame of three option buttons and three ticked check boxes
// that translates itself. When it is shown it registers its own window with its translator, so its
// children follow every language switch of the host, whatever the host registers.
#pragma once

#include "VocaryX/xTranslator.h"
#include "interfaces/VocaryDemoControl.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace VocaryDemoControl {

class SwitchCtrl : public QWidget {
    Q_OBJECT
public:
    explicit SwitchCtrl(QWidget* parent = nullptr);
    ~SwitchCtrl() override;

    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;

    VocaryX::xTranslator& translator() const { return *xTranslator1; }

    // The class as its type library describes it.
    static const typelib::ClassDef& classDef() { return tlb::kClasses[0]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    com::Ref<VocaryX::xTranslator> xTranslator1;
};

} // namespace VocaryDemoControl
