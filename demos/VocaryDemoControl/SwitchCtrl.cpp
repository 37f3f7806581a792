/*
 * Builds the SwitchCtrl widget: an option frame on the left and a column of ticked check boxes on
 * the right, then gives it a translator of its own, placed on the widget and restored with the
 * form volume. Registration of the window waits for showEvent, so the translator only learns of
 * the widget once it is shown, and each later showing registers it again. members() hands hosts a
 * member table built once from the type library entry.
 */
#include "VocaryDemoControl/SwitchCtrl.h"

#include "host/ControlSettings.h"
#include "host/DemoWindows.h"
#include "host/SavedControls.h"
#include "platform/com/Dispatch.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace VocaryDemoControl {

namespace {

// Gives the widget the same caption and object name, so each child is found by the name it is
// created with.
template <class Widget>
Widget* named(const char* name, const char* caption, QWidget* parent)
{
    auto* widget = new Widget(QString::fromLatin1(caption), parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

SwitchCtrl::SwitchCtrl(QWidget* parent) : QWidget(parent)
{
    Frame1 = named<QGroupBox>("Frame1", "Frame1", this);
    Option1 = named<QRadioButton>("Option1", "Option1", Frame1);
    Option2 = named<QRadioButton>("Option2", "Option2", Frame1);
    Option3 = named<QRadioButton>("Option3", "Option3", Frame1);
    // Radio buttons that share a parent exclude each other, so starting with Option1 leaves
    // exactly one of the three checked.
    Option1->setChecked(true);
    auto* options = new QVBoxLayout(Frame1);
    for (QRadioButton* option : {Option1, Option2, Option3})
        options->addWidget(option);

    auto* checks = new QVBoxLayout;
    Check1 = named<QCheckBox>("Check1", "Check1", this);
    Check2 = named<QCheckBox>("Check2", "Check2", this);
    Check3 = named<QCheckBox>("Check3", "Check3", this);
    for (QCheckBox* check : {Check1, Check2, Check3}) {
        check->setChecked(true);
        checks->addWidget(check);
    }
    // The stretch pushes the check boxes to the top when the frame beside them is taller.
    checks->addStretch();

    auto* layout = new QHBoxLayout(this);
    // No margins, so the control's edges meet the frame that hosts it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame1);
    layout->addLayout(checks);

    xTranslator1 = VocaryX::ITranslatorPtr(VocaryX::createInstance("xTranslator"));
    VocaryDemo::placeControl(this, "xTranslator1", xTranslator1.control());
    // Only the translator is restored here; the window is registered in showEvent.
    VocaryDemo::restoreControl(xTranslator1.control(), VocaryDemo::savedTranslator(VocaryDemo::kFormVolume));
}

SwitchCtrl::~SwitchCtrl() = default;

const com::MemberTable* SwitchCtrl::members() const
{
    // Its interface has no members: a host reaches its texts through the translator inside it.
    static const com::MemberTable table = com::MemberTableBuilder<SwitchCtrl>(&tlb::kSwitchCtrl).build();
    return &table;
}

void SwitchCtrl::showEvent(QShowEvent* event)
{
    // The base handler runs first and the registration comes after it.
    QWidget::showEvent(event);
    // A second registration of the same window changes nothing.
    xTranslator1.RegisterWindow(VocaryDemo::handleOf(this), true);
}

} // namespace VocaryDemoControl
