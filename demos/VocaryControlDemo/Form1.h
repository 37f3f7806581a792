// The form of VocaryControlDemo: a Close button and a frame that holds a SwitchCtrl, the control that
// translates itself. The form translates its own texts; the control follows every language switch on
// its own.
#pragma once

#include "VocaryX/xDictionary.h"
#include "VocaryX/xLanguages.h"
#include "VocaryX/xTranslator.h"
#include "platform/com/Event.h"
#include "platform/com/Object.h"

#include <QWidget>

#include <string>

class QGroupBox;
class QPushButton;

namespace VocaryControlDemo {

class Form1 : public QWidget {
    Q_OBJECT
public:
    static constexpr char16_t kMark[] = u"-OCX";

    static constexpr char16_t kSwitchCtrlClass[] = u"VocaryDemoControl.SwitchCtrl";

    // programFolder: the folder the program runs from; the dictionaries stand one above it. The control
    // is created by its class, as the class registry names it; a class that cannot be created raises 429.
    explicit Form1(const std::string& programFolder, QWidget* parent = nullptr);
    ~Form1() override;

    QPushButton* Command1;
    QGroupBox* OCX;
    QWidget* SwitchCtrl1;  // the widget of the control object below

    VocaryX::xDictionary& dictionary() const { return *xDictionary1; }
    VocaryX::xLanguages& languages() const { return *xLanguages1; }
    VocaryX::xTranslator& translator() const { return *xTranslator1; }

private:
    void Form_Load();
    void xDictionary1_Update();

    std::string programFolder_;
    com::Ref<com::Object> switchCtrl_;
    com::Ref<VocaryX::xLanguages> xLanguages1;
    com::Ref<VocaryX::xTranslator> xTranslator1;
    com::Ref<VocaryX::xDictionary> xDictionary1;
    com::ScopedConnection updateConnection_;
};

} // namespace VocaryControlDemo
